#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "platform/ipx_driver.h"

namespace gk {

// The IPX driver of the tests. Every request is recorded. Sends complete at
// once; a posted listen completes, when virtual time reaches it, with the
// first packet the scripted peer queued. A packet that arrives while no
// listen is posted is dropped, as under DOS. The seam for a peer: `onSend`
// sees each packet the program sends and may queue answers with QueuePacket
// (or drop them, or queue several); a test may also queue packets up front.
class VirtualIpxDriver : public IpxDriver {
 public:
  using Node = std::array<std::uint8_t, 6>;

  struct RecordedRequest {
    std::uint64_t time = 0;
    std::uint16_t function = 0;
    std::uint16_t socket = 0;
    Node immediateAddress{};
    std::vector<std::uint8_t> data;  // a send's fragment: header and payload
  };
  struct Packet {
    std::uint64_t arrival = 0;        // virtual ms
    Node from{};                      // the sender's node, given to the listen
    std::vector<std::uint8_t> bytes;  // IPX header and payload
  };

  explicit VirtualIpxDriver(std::function<std::uint64_t()> now);

  bool InstallationCheck() override { return installed; }
  void Request(std::uint16_t function, std::uint16_t socket, IpxEcb& ecb) override;

  void QueuePacket(Packet packet);
  // Completes the posted listen when a queued packet is due; drops the
  // packets that arrived while none was posted.
  void Service(std::uint64_t now);
  // When the posted listen will complete, if a packet waits for it.
  std::optional<std::uint64_t> NextCompletion() const;

  bool installed = true;
  std::vector<RecordedRequest> requests;
  std::size_t dropped = 0;  // packets that found no listen posted
  std::function<void(VirtualIpxDriver&, const RecordedRequest&)> onSend;
  // Sees each listen as it is posted, before a queued packet completes it.
  std::function<void(VirtualIpxDriver&, const RecordedRequest&)> onListen;

 private:
  std::function<std::uint64_t()> now_;
  IpxEcb* listening_ = nullptr;
  std::deque<Packet> queue_;
};

}  // namespace gk
