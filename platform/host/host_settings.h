// The host layer's own settings, from gkmapper.conf and environment variables, read in one place.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/host/devices/dosbox_configuration.h"
#include "platform/host/dosfs/drive_table.h"

namespace gk {

// One setting as it was given: its text and where it came from.
struct HostSetting {
  std::string value;   // empty: not set
  std::string origin;  // "GKMAPPER_IPX" or "/home/ann/.config/gkmapper/gkmapper.conf:3"
};

// The host layer's own settings; each has a default that works. They come
// from the settings file ($XDG_CONFIG_HOME/gkmapper/gkmapper.conf, lines
// "key = value"), and then from the environment variables GKMAPPER_DRIVES,
// GKMAPPER_DOSBOX, GKMAPPER_IPX, GKMAPPER_VESA and GKMAPPER_DISPLAY, which
// override the file; an empty variable counts as unset.
struct HostSettings {
  std::vector<DriveMount> drives{{'C', "/"}};  // sorted by letter
  std::vector<std::string> dosboxCommand{"dosbox"};
  std::optional<IpxTunnel> ipx;  // none: no IPX driver is loaded
  HostSetting ipxSetting;        // as given, for the note on a missing driver
  bool vesaBios = true;

  // Throws std::runtime_error with one line for the user that names the
  // setting and where it came from: an unknown key, a value the Mapper
  // cannot use, a drive whose folder is missing, an unreadable file.
  static HostSettings Read();
};

// The settings file's path: $XDG_CONFIG_HOME, or ~/.config, then
// "gkmapper/gkmapper.conf"; empty when neither is known.
std::string HostSettingsFile();

}  // namespace gk
