// Scripted IPX peers for the transfer tests: a receiver that answers every
// packet the Mapper sends, and a sender that plays a stream of packets.
#pragma once

#include <cstdint>
#include <deque>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "ipx/ipx_channel.h"
#include "platform/virtual/virtual_platform.h"

namespace gk::test {

using Bytes = std::vector<std::uint8_t>;
using Node = VirtualIpxDriver::Node;

inline constexpr Node kPeerNode{0x7F, 0, 0, 1, 0x9C, 0x41};
inline constexpr Node kBroadcast{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
inline constexpr std::uint64_t kLatencyMs = 2;

// A whole packet as another Mapper sends it: the header its OpenIpxChannel
// built, then the payload, the rest of the 576 bytes zero.
inline Bytes PacketWith(const Bytes& payload) {
  Bytes packet(kIpxPacketSize, 0);
  packet[5] = 4;
  for (int i = 10; i < 16; ++i) packet[i] = 0xFF;
  packet[16] = packet[17] = 0x55;
  std::copy(payload.begin(), payload.end(), packet.begin() + kIpxHeaderSize);
  return packet;
}
inline Bytes NamePacket(const std::string& name) {
  Bytes payload{0, static_cast<std::uint8_t>(name.size())};
  payload.insert(payload.end(), name.begin(), name.end());
  return PacketWith(payload);
}
inline Bytes DataPacket(const Bytes& data, std::uint16_t count) {
  Bytes payload{2, static_cast<std::uint8_t>(count >> 8), static_cast<std::uint8_t>(count)};
  payload.insert(payload.end(), data.begin(), data.end());
  return PacketWith(payload);
}
inline Bytes DataPacket(const Bytes& data) {
  return DataPacket(data, static_cast<std::uint16_t>(data.size()));
}
inline Bytes EndPacket() {
  return PacketWith({1});
}

// The payload of a recorded packet.
inline Bytes PayloadOf(const Bytes& packet) {
  return Bytes(packet.begin() + kIpxHeaderSize, packet.end());
}

inline Bytes Pattern(std::size_t size, std::uint8_t seed) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
  return bytes;
}

inline void WriteHostFile(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}
inline Bytes ReadHostFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The other Mapper receiving: sends each packet back after the latency,
// except the answers the test drops (counted from 0).
struct ReceivingPeer {
  explicit ReceivingPeer(VirtualPlatform& vp) {
    vp.ipx.onSend = [this](VirtualIpxDriver& driver,
                           const VirtualIpxDriver::RecordedRequest& sent) {
      const std::size_t index = received.size();
      received.push_back(sent);
      if (dropAnswers.count(index) == 0) {
        driver.QueuePacket({sent.time + kLatencyMs, kPeerNode, sent.data});
      }
    };
  }
  std::vector<VirtualIpxDriver::RecordedRequest> received;
  std::set<std::size_t> dropAnswers;
};

// The other Mapper sending: the first packet as the Mapper first listens,
// each next one when the Mapper answered the one before.
struct SendingPeer {
  SendingPeer(VirtualPlatform& vp, std::deque<Bytes> stream) : script(std::move(stream)) {
    vp.ipx.onSend = [this](VirtualIpxDriver& driver,
                           const VirtualIpxDriver::RecordedRequest& sent) {
      answers.push_back(sent);
      QueueNext(driver, sent.time + kLatencyMs);
    };
    vp.ipx.onListen = [this](VirtualIpxDriver& driver,
                             const VirtualIpxDriver::RecordedRequest& listen) {
      if (!started) QueueNext(driver, listen.time + kLatencyMs);
      started = true;
    };
  }
  void QueueNext(VirtualIpxDriver& driver, std::uint64_t time) {
    if (script.empty()) return;
    driver.QueuePacket({time, kPeerNode, script.front()});
    script.pop_front();
  }
  std::deque<Bytes> script;
  std::vector<VirtualIpxDriver::RecordedRequest> answers;
  bool started = false;
};

}  // namespace gk::test
