// The IPX driver seen through its installation check, for the line the Mapper leaves when none
// answered.
#pragma once

#include <cstdint>
#include <string>

#include "platform/host/host_settings.h"
#include "platform/ipx_driver.h"

namespace gk {

// The IPX driver as the Mapper sees it. It remembers whether the last
// installation check found no driver, so that the Mapper's end can name the
// tunnel server it tried and where that setting came from.
class IpxAbsenceNote : public IpxDriver {
 public:
  IpxAbsenceNote(IpxDriver& driver, HostSetting setting)
      : driver_(driver), setting_(std::move(setting)) {}

  bool InstallationCheck() override;
  void Request(std::uint16_t function, std::uint16_t socket, IpxEcb& ecb) override {
    driver_.Request(function, socket, ecb);
  }

  // One line for below the Mapper's last screen; empty unless the last
  // installation check found no driver.
  std::string Note() const;

 private:
  IpxDriver& driver_;
  HostSetting setting_;
  bool missing_ = false;
};

}  // namespace gk
