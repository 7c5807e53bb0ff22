// The host layer's own settings, from environment variables.
#include "platform/host/host_settings.h"

#include <cstdlib>
#include <stdexcept>
#include <string_view>

namespace gk {
namespace {

// The environment is read into one struct, an unset variable counting as an empty one, and an
// unknown VESA or display value throws.
std::string_view Variable(const char* name) {
  const char* value = std::getenv(name);
  // A string_view must not be built from a null pointer.
  return value ? value : "";
}

}  // namespace

HostSettings HostSettings::FromEnvironment() {
  HostSettings settings;
  settings.drives = Variable("GKMAPPER_DRIVES");

  const std::string_view vesa = Variable("GKMAPPER_VESA");
  // The comparison is exact, so "None" throws too.
  if (vesa != "" && vesa != "dosbox" && vesa != "none") {
    throw std::runtime_error("GKMAPPER_VESA is \"" + std::string(vesa) +
                             "\"; it can be \"dosbox\" or \"none\"");
  }
  settings.vesaBios = vesa != "none";

  // This setting is only checked; nothing of it is stored in the struct.
  const std::string_view display = Variable("GKMAPPER_DISPLAY");
  if (display != "" && display != "terminal") {
    throw std::runtime_error("GKMAPPER_DISPLAY is \"" + std::string(display) +
                             "\"; this build has the display \"terminal\"");
  }
  return settings;
}

}  // namespace gk
