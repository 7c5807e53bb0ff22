// The IPX driver seen through its installation check, for the line the Mapper leaves when none
// answered.
#include "platform/host/ipx_absence_note.h"

namespace gk {

bool IpxAbsenceNote::InstallationCheck() {
  missing_ = !driver_.InstallationCheck();
  return !missing_;
}

std::string IpxAbsenceNote::Note() const {
  if (!missing_) return {};
  if (setting_.value.empty()) {
    return "IPX: no tunnel server is set (GKMAPPER_IPX, or ipx in " + HostSettingsFile() + ")";
  }
  return "IPX: the tunnel server " + setting_.value + " did not answer (set in " + setting_.origin +
         ")";
}

}  // namespace gk
