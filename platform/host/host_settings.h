// The host layer's own settings, from environment variables.
#pragma once

#include <string>

namespace gk {

// The host layer's own settings, from environment variables; each has a
// default that works. The DOSBox command and the IPX tunnel are read where
// they are used.
struct HostSettings {
  std::string drives;    // GKMAPPER_DRIVES: extra mounts such as "D=/mnt/maps"
  bool vesaBios = true;  // GKMAPPER_VESA: "dosbox" (default) or "none"

  // Throws std::runtime_error with a message for the user when a setting
  // has a value this build does not know.
  static HostSettings FromEnvironment();
};

}  // namespace gk
