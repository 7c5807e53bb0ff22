/*
 * Records each IPX request with its time and plays the receiving side from a queue of packets
 * sorted by arrival. A listen stores a pointer to the caller's ECB, which must stay alive until
 * the listen completes or is cancelled. Service fills that ECB from the front of the queue and
 * forgets it, so one listen takes one packet. It has to run whenever time moves, and
 * NextCompletion gives the time to stop at for it.
 */
#include "platform/virtual/virtual_ipx_driver.h"

#include <algorithm>

namespace gk {

namespace {
constexpr std::uint8_t kInUse = 0xFF;
constexpr std::uint8_t kCancelled = 0xFC;
}  // namespace

VirtualIpxDriver::VirtualIpxDriver(std::function<std::uint64_t()> now) : now_(std::move(now)) {}

void VirtualIpxDriver::Request(std::uint16_t function, std::uint16_t socket, IpxEcb& ecb) {
  RecordedRequest request{now_(), function, socket, ecb.immediateAddress, {}};
  switch (function) {
    case ipx::kSendPacket:
      if (ecb.fragmentAddress != nullptr) {
        request.data.assign(ecb.fragmentAddress, ecb.fragmentAddress + ecb.fragmentSize);
      }
      ecb.inUse = 0;
      ecb.completionCode = 0;
      requests.push_back(request);
      if (onSend) onSend(*this, requests.back());
      return;
    case ipx::kListenForPacket:
      ecb.inUse = kInUse;
      ecb.completionCode = 0;
      listening_ = &ecb;
      requests.push_back(request);
      if (onListen) onListen(*this, requests.back());
      // Runs after onListen, so a packet that the callback queues for the current time completes
      // this listen at once.
      Service(now_());
      return;
    case ipx::kCancelEvent:
      if (listening_ == &ecb) listening_ = nullptr;
      // An ECB that has already completed keeps its completion code.
      if (ecb.inUse != 0) {
        ecb.inUse = 0;
        ecb.completionCode = kCancelled;
      }
      requests.push_back(request);
      return;
    default:
      requests.push_back(request);
      return;
  }
}

void VirtualIpxDriver::QueuePacket(Packet packet) {
  // upper_bound puts a packet behind those with the same arrival, so ties are delivered in the
  // order they were queued.
  const auto later = std::upper_bound(
      queue_.begin(), queue_.end(), packet.arrival,
      [](std::uint64_t arrival, const Packet& queued) { return arrival < queued.arrival; });
  queue_.insert(later, std::move(packet));
}

void VirtualIpxDriver::Service(std::uint64_t now) {
  // With a listen posted and packets at 10, 12 and 15, Service(15) delivers the first, drops the
  // second and leaves the third queued.
  while (!queue_.empty() && queue_.front().arrival <= now) {
    if (listening_ == nullptr) {
      // Arrived while no listen was posted: lost, as under DOS. A packet due
      // this very millisecond still waits for a listen posted now.
      if (queue_.front().arrival == now) return;
      queue_.pop_front();
      ++dropped;
      continue;
    }
    IpxEcb& ecb = *listening_;
    listening_ = nullptr;
    const Packet& packet = queue_.front();
    const std::size_t size = std::min<std::size_t>(packet.bytes.size(), ecb.fragmentSize);
    if (ecb.fragmentAddress != nullptr) {
      std::copy_n(packet.bytes.begin(), size, ecb.fragmentAddress);
    }
    ecb.immediateAddress = packet.from;
    ecb.completionCode = 0;
    ecb.inUse = 0;
    queue_.pop_front();
  }
}

std::optional<std::uint64_t> VirtualIpxDriver::NextCompletion() const {
  if (listening_ == nullptr || queue_.empty()) return std::nullopt;
  return queue_.front().arrival;
}

}  // namespace gk
