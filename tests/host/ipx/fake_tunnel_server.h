// A tunnel server inside the test: a UDP socket on loopback that the test
// drives by hand, to see and shape every datagram the driver exchanges.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gk::test {

using Bytes = std::vector<std::uint8_t>;

// A UDP socket bound to a free loopback port.
class UdpEndpoint {
 public:
  UdpEndpoint() {
    fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address_;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&address_), &size);
  }
  ~UdpEndpoint() { close(fd_); }
  UdpEndpoint(const UdpEndpoint&) = delete;
  UdpEndpoint& operator=(const UdpEndpoint&) = delete;

  std::uint16_t Port() const { return ntohs(address_.sin_port); }
  std::string Setting() const { return "127.0.0.1:" + std::to_string(Port()); }
  // The node the tunnel gives this endpoint: its IPv4 address and port.
  Bytes Node() const { return NodeOf(address_); }

  static Bytes NodeOf(const sockaddr_in& address) {
    Bytes node(6);
    const auto* ip = reinterpret_cast<const std::uint8_t*>(&address.sin_addr.s_addr);
    std::copy(ip, ip + 4, node.begin());
    const std::uint16_t port = address.sin_port;  // network order
    const auto* portBytes = reinterpret_cast<const std::uint8_t*>(&port);
    node[4] = portBytes[0];
    node[5] = portBytes[1];
    return node;
  }

  void SendTo(const sockaddr_in& to, const Bytes& datagram) const {
    sendto(fd_, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&to),
           sizeof to);
  }
  // The next datagram within the time, and who sent it.
  std::optional<Bytes> Receive(int timeoutMs, sockaddr_in* from = nullptr) const {
    pollfd ready{fd_, POLLIN, 0};
    if (poll(&ready, 1, timeoutMs) <= 0) return std::nullopt;
    Bytes datagram(2048);
    sockaddr_in sender{};
    socklen_t size = sizeof sender;
    const ssize_t n = recvfrom(fd_, datagram.data(), datagram.size(), 0,
                               reinterpret_cast<sockaddr*>(&sender), &size);
    if (n < 0) return std::nullopt;
    datagram.resize(static_cast<std::size_t>(n));
    if (from != nullptr) *from = sender;
    return datagram;
  }

 private:
  int fd_ = -1;
  sockaddr_in address_{};
};

// An IPX header (big-endian fields) followed by the data.
inline Bytes IpxDatagram(std::uint16_t destinationSocket, const Bytes& destinationNode,
                         const Bytes& sourceNode, std::uint16_t sourceSocket, const Bytes& data) {
  const std::size_t length = 30 + data.size();
  Bytes bytes(length, 0);
  bytes[0] = bytes[1] = 0xFF;
  bytes[2] = static_cast<std::uint8_t>(length >> 8);
  bytes[3] = static_cast<std::uint8_t>(length);
  bytes[5] = 4;
  std::copy(destinationNode.begin(), destinationNode.end(), bytes.begin() + 10);
  bytes[16] = static_cast<std::uint8_t>(destinationSocket >> 8);
  bytes[17] = static_cast<std::uint8_t>(destinationSocket);
  std::copy(sourceNode.begin(), sourceNode.end(), bytes.begin() + 22);
  bytes[28] = static_cast<std::uint8_t>(sourceSocket >> 8);
  bytes[29] = static_cast<std::uint8_t>(sourceSocket);
  std::copy(data.begin(), data.end(), bytes.begin() + 30);
  return bytes;
}

}  // namespace gk::test
