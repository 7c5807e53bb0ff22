// The IPX driver on Linux: a client of the DOSBox IPX tunnel over UDP.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>

#include "platform/host/file_descriptor.h"
#include "platform/host/terminal/wait_source.h"
#include "platform/ipx_driver.h"

namespace gk {

// IPX packets travel as UDP datagrams through a tunnel server (DOSBox's
// "ipxnet startserver" or any compatible one), which forwards each to the
// client whose address is its destination node, or to every other client
// for the broadcast node. Sends go where their header's destination node
// says, as DOSBox sends a DOS program's packets; the ECB's immediate address
// routes nothing. The driver registers in the background from its start; it
// is present once the server answered. Its socket is serviced in every wait
// of the event loop: pings are answered there, and a packet for an open
// socket completes the posted listen. Once a socket has received from a
// node, it takes packets only from that node until it is opened again. A
// packet that finds no listen posted is dropped, as under DOS.
class IpxTunnelDriver : public IpxDriver, public WaitSource {
 public:
  using Node = std::array<std::uint8_t, 6>;

  // No server (an empty setting, or a name that does not resolve): no
  // driver is loaded. Throws std::runtime_error for a setting that is not
  // "host:port".
  explicit IpxTunnelDriver(std::string_view setting);

  // Present once the server answered the registration; a check without an
  // answer yet registers again and waits up to a second for it.
  bool InstallationCheck() override;
  void Request(std::uint16_t function, std::uint16_t socket, IpxEcb& ecb) override;

  // The socket (-1 without a server), and what arrived on it.
  int Fd() const override { return socket_.Get(); }
  bool Service() override;

  // The node the server gave this client, once registered.
  std::optional<Node> OwnNode() const { return registered_ ? std::optional(node_) : std::nullopt; }

 private:
  void Register();
  // Handles one datagram; true when it completed the posted listen.
  bool Handle(const std::uint8_t* bytes, std::size_t size);
  // Sends the fragment; false when it holds no whole header.
  bool Send(const IpxEcb& ecb);
  void AnswerPing(const std::uint8_t* ping);
  void SendDatagram(const std::uint8_t* bytes, std::size_t size);

  FileDescriptor socket_;
  bool registered_ = false;
  std::array<std::uint8_t, 4> network_{};
  Node node_{};
  std::chrono::steady_clock::time_point lastRegistration_{};
  // The open sockets, each with the node it has heard from since it was
  // opened.
  std::map<std::uint16_t, std::optional<Node>> openSockets_;
  IpxEcb* listen_ = nullptr;
};

}  // namespace gk
