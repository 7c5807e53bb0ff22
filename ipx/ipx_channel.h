// The IPX channel: the one control block and packet buffer of every transfer.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/platform.h"

namespace gk {

// The socket of the map exchange (the same value in either byte order).
inline constexpr std::uint16_t kMapSocket = 0x5555;
inline constexpr std::size_t kIpxPacketSize = 576;
inline constexpr std::size_t kIpxHeaderSize = 30;
inline constexpr std::size_t kIpxDataSize = kIpxPacketSize - kIpxHeaderSize;

// One event control block and one buffer of 576 bytes: the 30-byte IPX
// header, then the data. Every send and every listen uses this pair, so a
// listen overwrites the packet last sent.
struct IpxChannel {
  IpxEcb ecb;
  std::array<std::uint8_t, kIpxPacketSize> buffer{};
  bool opened = false;  // an OpenIpxChannel has run in this process

  std::uint8_t* Data() { return buffer.data() + kIpxHeaderSize; }
};

// The channel of the run; zero-filled at program start.
inline IpxChannel TheIpxChannel;

// Puts the IPX values back as a fresh process has them.
void ResetIpxState();

// The installation check of the IPX driver.
bool IpxPresent(Platform& platform);
// Sets the control block and header up for a broadcast to the map socket
// and opens the socket (the result is not examined).
void OpenIpxChannel(Platform& platform);
// Hands the control block to the driver and waits until it completes, a key
// waits (not read), or, when timed, a budget of 1000 polls of 1 ms runs out;
// the polls are slept through, not spun. True when the request completed;
// otherwise it is cancelled.
bool IpxRequest(Platform& platform, std::uint16_t function, bool timed);
// Withdraws a pending request; not waited for.
void CancelIpxRequest(Platform& platform);

}  // namespace gk
