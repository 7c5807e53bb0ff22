// The DOSBox IPX tunnel client: registration, pings, sends and listens.
#include "platform/host/ipx_tunnel_driver.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <string>

#include "platform/host/devices/dosbox_configuration.h"

namespace gk {

namespace {

using namespace std::chrono_literals;

constexpr std::size_t kHeaderSize = 30;
constexpr std::size_t kMaxPacketSize = 576;
constexpr std::uint16_t kEchoSocket = 2;
constexpr std::uint8_t kListening = 0xFE;
constexpr std::uint8_t kCompleted = 0x00;
constexpr std::uint8_t kCancelled = 0xFC;
constexpr std::uint8_t kFailed = 0xFF;
constexpr auto kRegistrationWait = 1s;
// Datagrams taken in per service, so that a flood cannot hold the program
// away from its keyboard.
constexpr int kDatagramsPerService = 256;

namespace field {
constexpr std::size_t kChecksum = 0;
constexpr std::size_t kLength = 2;
constexpr std::size_t kTransportControl = 4;
constexpr std::size_t kPacketType = 5;
constexpr std::size_t kDestinationNetwork = 6;
constexpr std::size_t kDestinationNode = 10;
constexpr std::size_t kDestinationSocket = 16;
constexpr std::size_t kSourceNetwork = 18;
constexpr std::size_t kSourceNode = 22;
constexpr std::size_t kSourceSocket = 28;
}  // namespace field

void PutWord(std::uint8_t* bytes, std::size_t at, std::uint16_t value) {
  bytes[at] = static_cast<std::uint8_t>(value >> 8);
  bytes[at + 1] = static_cast<std::uint8_t>(value & 0xFF);
}
std::uint16_t Word(const std::uint8_t* bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}

// The broadcast node, as the tunnel tells it: an address of FFFFFFFFh.
bool IsBroadcast(const std::uint8_t* node) {
  return std::all_of(node, node + 4, [](std::uint8_t b) { return b == 0xFF; });
}

// The server's answer to a registration comes from network 1, socket 2.
// Clients send from network 0 (the network the server gives them), so
// another client's packet to the echo socket is never taken for it.
bool IsRegistrationAnswer(const std::uint8_t* header) {
  constexpr std::uint8_t kServerNetwork[4] = {0, 0, 0, 1};
  return std::equal(kServerNetwork, kServerNetwork + 4, header + field::kSourceNetwork) &&
         Word(header, field::kSourceSocket) == kEchoSocket;
}

// A UDP socket connected to the server, so that only its datagrams arrive;
// none when the name does not resolve.
FileDescriptor ConnectToServer(const IpxTunnel& server) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  const std::string port = std::to_string(server.port);
  if (getaddrinfo(server.host.c_str(), port.c_str(), &hints, &found) != 0) return {};
  FileDescriptor socket(::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (socket.IsOpen() && connect(socket.Get(), found->ai_addr, found->ai_addrlen) != 0) {
    socket.Reset();
  }
  freeaddrinfo(found);
  return socket;
}

}  // namespace

IpxTunnelDriver::IpxTunnelDriver(std::string_view setting) {
  if (setting.empty()) return;
  const std::optional<IpxTunnel> server = ParseIpxTunnel(setting);
  if (!server) {
    throw std::runtime_error("GKMAPPER_IPX is \"" + std::string(setting) +
                             "\"; it names a tunnel server as host:port");
  }
  socket_ = ConnectToServer(*server);
  if (socket_.IsOpen()) Register();
}

bool IpxTunnelDriver::InstallationCheck() {
  if (!socket_.IsOpen()) return false;
  if (registered_) return true;
  const auto start = std::chrono::steady_clock::now();
  if (start - lastRegistration_ >= kRegistrationWait) Register();
  const auto deadline = start + kRegistrationWait;
  for (auto now = start; !registered_ && now < deadline; now = std::chrono::steady_clock::now()) {
    pollfd socket{socket_.Get(), POLLIN, 0};
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
    if (poll(&socket, 1, static_cast<int>(left.count())) > 0) Service();
  }
  return registered_;
}

void IpxTunnelDriver::Register() {
  std::uint8_t header[kHeaderSize]{};
  PutWord(header, field::kChecksum, 0xFFFF);
  PutWord(header, field::kLength, kHeaderSize);
  PutWord(header, field::kDestinationSocket, kEchoSocket);
  SendDatagram(header, sizeof header);
  lastRegistration_ = std::chrono::steady_clock::now();
}

void IpxTunnelDriver::Request(std::uint16_t function, std::uint16_t socket, IpxEcb& ecb) {
  switch (function) {
    case ipx::kOpenSocket:
      // A fresh channel talks to whoever answers first again.
      openSockets_[socket].reset();
      return;
    case ipx::kSendPacket:
      ecb.inUse = 0;
      ecb.completionCode = Send(ecb) ? kCompleted : kFailed;
      return;
    case ipx::kListenForPacket:
      if (openSockets_.count(ecb.socket) == 0) {
        ecb.inUse = 0;
        ecb.completionCode = kFailed;
        return;
      }
      ecb.inUse = kListening;
      listen_ = &ecb;
      return;
    case ipx::kCancelEvent:
      if (listen_ == &ecb) {
        listen_ = nullptr;
        ecb.inUse = 0;
        ecb.completionCode = kCancelled;
      }
      return;
    default:
      return;
  }
}

bool IpxTunnelDriver::Service() {
  for (int i = 0; i < kDatagramsPerService; ++i) {
    std::uint8_t datagram[2048];
    const ssize_t received = recv(socket_.Get(), datagram, sizeof datagram, MSG_DONTWAIT);
    if (received < 0) {
      // EINTR, or an error the kernel reports once (the server's port was
      // closed): read on. Nothing more waiting: done.
      if (errno == EAGAIN || errno == EWOULDBLOCK) break;
      continue;
    }
    // What arrived behind the packet that completed the listen stays queued
    // for the next listen, so that a receiver that falls behind a little
    // loses nothing of the stream.
    if (Handle(datagram, static_cast<std::size_t>(received))) return true;
  }
  return false;
}

bool IpxTunnelDriver::Handle(const std::uint8_t* bytes, std::size_t size) {
  if (size < kHeaderSize) return false;
  const std::uint16_t socket = Word(bytes, field::kDestinationSocket);
  if (socket == kEchoSocket) {
    if (IsBroadcast(bytes + field::kDestinationNode)) {
      if (registered_) AnswerPing(bytes);
    } else if (!registered_ && IsRegistrationAnswer(bytes)) {
      // The server's answer to the registration: this client's address.
      std::copy_n(bytes + field::kDestinationNetwork, network_.size(), network_.begin());
      std::copy_n(bytes + field::kDestinationNode, node_.size(), node_.begin());
      registered_ = true;
    }
    return false;
  }
  const auto open = openSockets_.find(socket);
  if (!registered_ || listen_ == nullptr || listen_->socket != socket ||
      open == openSockets_.end()) {
    return false;
  }
  // Once a peer has spoken on the socket, only that peer is heard: the
  // broadcasts of a third station cannot stand in for its answers.
  Node source;
  std::copy_n(bytes + field::kSourceNode, source.size(), source.begin());
  std::optional<Node>& peer = open->second;
  if (peer && *peer != source) return false;
  peer = source;
  IpxEcb& ecb = *listen_;
  listen_ = nullptr;
  if (ecb.fragmentAddress != nullptr) {
    std::copy_n(bytes, std::min<std::size_t>(size, ecb.fragmentSize), ecb.fragmentAddress);
  }
  ecb.immediateAddress = source;
  ecb.completionCode = kCompleted;
  ecb.inUse = 0;
  return true;
}

bool IpxTunnelDriver::Send(const IpxEcb& ecb) {
  if (ecb.fragmentAddress == nullptr || ecb.fragmentSize < kHeaderSize) return false;
  std::uint8_t packet[kMaxPacketSize];
  const std::size_t size = std::min<std::size_t>(ecb.fragmentSize, kMaxPacketSize);
  std::copy_n(ecb.fragmentAddress, size, packet);
  // The header goes out as the program built it, as DOSBox's own IPX sends
  // a DOS program's packets: the tunnel has no link layer, so the immediate
  // address routes nothing. A packet to this very node would only come back.
  if (registered_ && std::equal(node_.begin(), node_.end(), packet + field::kDestinationNode)) {
    return true;
  }
  PutWord(packet, field::kChecksum, 0xFFFF);
  PutWord(packet, field::kLength, static_cast<std::uint16_t>(size));
  packet[field::kTransportControl] = 0;
  std::copy(network_.begin(), network_.end(), packet + field::kSourceNetwork);
  std::copy(node_.begin(), node_.end(), packet + field::kSourceNode);
  PutWord(packet, field::kSourceSocket, ecb.socket);
  SendDatagram(packet, size);
  return true;
}

void IpxTunnelDriver::AnswerPing(const std::uint8_t* ping) {
  std::uint8_t header[kHeaderSize]{};
  PutWord(header, field::kChecksum, 0xFFFF);
  PutWord(header, field::kLength, kHeaderSize);
  std::copy_n(ping + field::kSourceNode, node_.size(), header + field::kDestinationNode);
  PutWord(header, field::kDestinationSocket, kEchoSocket);
  std::copy(node_.begin(), node_.end(), header + field::kSourceNode);
  PutWord(header, field::kSourceSocket, kEchoSocket);
  header[field::kPacketType] = 0;
  SendDatagram(header, sizeof header);
}

void IpxTunnelDriver::SendDatagram(const std::uint8_t* bytes, std::size_t size) {
  // A datagram the kernel cannot take now is lost, as a packet on a busy
  // network may be; the protocol above waits for its answer.
  (void)send(socket_.Get(), bytes, size, MSG_DONTWAIT | MSG_NOSIGNAL);
}

}  // namespace gk
