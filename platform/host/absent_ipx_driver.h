#pragma once

#include "platform/ipx_driver.h"

namespace gk {

// No IPX driver is loaded (no tunnel server is configured): the installation
// check says so, and a request that comes anyway completes at once with the
// error code FFh, so that nothing waits for it.
class AbsentIpxDriver : public IpxDriver {
 public:
  bool InstallationCheck() override { return false; }
  void Request(std::uint16_t function, std::uint16_t socket, IpxEcb& ecb) override;
};

}  // namespace gk
