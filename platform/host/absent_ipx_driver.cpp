/*
 * Finishes an IPX request on the spot: its block is released and carries error FFh.
 */
#include "platform/host/absent_ipx_driver.h"

namespace gk {

namespace {
constexpr std::uint8_t kNoDriver = 0xFF;
}  // namespace

void AbsentIpxDriver::Request(std::uint16_t, std::uint16_t, IpxEcb& ecb) {
  ecb.inUse = 0;
  ecb.completionCode = kNoDriver;
}

}  // namespace gk
