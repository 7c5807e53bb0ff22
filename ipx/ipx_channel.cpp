// The IPX channel: installation check, set-up and polled requests.
#include "ipx/ipx_channel.h"

#include <algorithm>

namespace gk {

namespace {
constexpr std::uint32_t kPollBudget = 1000;
constexpr std::uint32_t kPollStepMs = 1;
constexpr std::uint8_t kPacketType = 4;

namespace header {
constexpr std::size_t kPacketType = 5;
constexpr std::size_t kDestinationNetwork = 6;
constexpr std::size_t kDestinationNode = 10;
constexpr std::size_t kDestinationSocket = 16;
}  // namespace header
}  // namespace

bool IpxPresent(Platform& platform) {
  return platform.ipx.InstallationCheck();
}

void OpenIpxChannel(Platform& platform) {
  IpxChannel& channel = TheIpxChannel;
  IpxEcb& ecb = channel.ecb;
  ecb.linkAddress = 0;
  ecb.serviceRoutine = 0;
  ecb.socket = kMapSocket;
  ecb.immediateAddress.fill(0xFF);
  // A single fragment spans header and data, so even a short name packet goes out with the full
  // 576 bytes.
  ecb.fragmentCount = 1;
  ecb.fragmentAddress = channel.buffer.data();
  ecb.fragmentSize = kIpxPacketSize;

  std::uint8_t* bytes = channel.buffer.data();
  bytes[header::kPacketType] = kPacketType;
  // Network 0 means the local network, and a node of all FFh addresses every station on it.
  std::fill_n(bytes + header::kDestinationNetwork, 4, 0x00);
  std::fill_n(bytes + header::kDestinationNode, 6, 0xFF);
  bytes[header::kDestinationSocket] = kMapSocket >> 8;
  bytes[header::kDestinationSocket + 1] = kMapSocket & 0xFF;
  // SendEndOfTransfer tests this flag to avoid opening the channel again.
  channel.opened = true;
  IpxRequest(platform, ipx::kOpenSocket, false);
}

bool IpxRequest(Platform& platform, std::uint16_t function, bool timed) {
  IpxEcb& ecb = TheIpxChannel.ecb;
  platform.ipx.Request(function, kMapSocket, ecb);
  std::uint32_t budget = kPollBudget;
  while (ecb.inUse != 0) {
    if (budget == 0 && timed) break;
    if (platform.keyboard.KeyPressed()) break;
    // One sleep stands for the polls of 1 ms it lasts: it ends at once when
    // the request completes or a key arrives, and after the budget's
    // milliseconds otherwise (an untimed wait then sleeps on a budget's
    // length at a time).
    const std::uint32_t steps = budget > 0 ? budget : kPollBudget;
    const std::uint64_t start = platform.clock.Milliseconds();
    platform.clock.Delay(steps * kPollStepMs);
    const std::uint64_t waited = platform.clock.Milliseconds() - start;
    budget -= static_cast<std::uint32_t>(std::min<std::uint64_t>(budget, waited / kPollStepMs));
  }
  const bool completed = ecb.inUse == 0;
  if (!completed) CancelIpxRequest(platform);
  return completed;
}

void CancelIpxRequest(Platform& platform) {
  platform.ipx.Request(ipx::kCancelEvent, kMapSocket, TheIpxChannel.ecb);
}

void ResetIpxState() {
  TheIpxChannel = IpxChannel{};
}

}  // namespace gk
