#pragma once

#include <array>
#include <cstdint>

namespace gk {

// Novell's event control block, as the program hands it to the IPX driver.
// The driver changes inUse, completionCode and immediateAddress in the
// background, while the program waits (a delay).
struct IpxEcb {
  std::uint32_t linkAddress = 0;
  std::uint32_t serviceRoutine = 0;
  std::uint8_t inUse = 0;
  std::uint8_t completionCode = 0;
  std::uint16_t socket = 0;  // as stored in the block: high byte first
  std::array<std::uint8_t, 6> immediateAddress{};
  std::uint16_t fragmentCount = 0;
  std::uint8_t* fragmentAddress = nullptr;
  std::uint16_t fragmentSize = 0;
};

namespace ipx {
inline constexpr std::uint16_t kOpenSocket = 0x00;
inline constexpr std::uint16_t kSendPacket = 0x03;
inline constexpr std::uint16_t kListenForPacket = 0x04;
inline constexpr std::uint16_t kCancelEvent = 0x06;
}  // namespace ipx

// The IPX driver's DOS interface: the installation check (int 2Fh,
// AX = 7A00h) and requests (int 7Ah, BX = function, DX = socket).
class IpxDriver {
 public:
  virtual ~IpxDriver() = default;
  // True when the driver is loaded (AL = FFh after the check).
  virtual bool InstallationCheck() = 0;
  virtual void Request(std::uint16_t function, std::uint16_t socket, IpxEcb& ecb) = 0;
};

}  // namespace gk
