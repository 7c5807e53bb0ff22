// The tunnel driver against a server played by the test on loopback.
#include "platform/host/ipx_tunnel_driver.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>

#include "tests/host/ipx/fake_tunnel_server.h"

namespace gk::test {
namespace {

// Exercises the tunnel driver against a server socket that the test itself reads and writes, all
// in one thread. The driver registers when it is built; Register answers it, confirms its presence
// and opens the program's socket. After that, requests go in through control blocks, datagrams are
// sent from the server's side, and ServiceFor lets the driver take them in. Nothing received
// reaches a posted listen until that servicing happens, so the tests can fix the exact order of
// events.
const Bytes kBroadcastNode(6, 0xFF);
const Bytes kPeerNode{10, 1, 2, 3, 0x4E, 0x20};
constexpr std::uint16_t kSocket = 0x5555;

// Services the driver's socket as the event loop does, for up to the time;
// true when the posted listen completed.
bool ServiceFor(IpxTunnelDriver& driver, int timeoutMs) {
  pollfd ready{driver.Fd(), POLLIN, 0};
  // The wait starts afresh after each datagram that completes nothing, so false means the socket
  // stayed quiet for the full time.
  while (poll(&ready, 1, timeoutMs) > 0) {
    if (driver.Service()) return true;
  }
  return false;
}

class TunnelDriverTest : public ::testing::Test {
 protected:
  // The driver registered with the test's server, which knows its address.
  void Register() {
    // The registration is already waiting, sent when the fixture built the driver. Receiving it
    // also yields the driver's address, which later sends need.
    registration = server.Receive(2000, &client);
    ASSERT_TRUE(registration);
    clientNode = UdpEndpoint::NodeOf(client);
    Bytes answer = IpxDatagram(2, clientNode, server.Node(), 2, {});
    // Bytes 18 to 21 are the source network, big-endian. The driver tells the server's answer from
    // a client's packet by it, so the answer must have it set.
    answer[18 + 3] = 1;  // source network 1
    server.SendTo(client, answer);
    ASSERT_TRUE(driver.InstallationCheck());
    driver.Request(ipx::kOpenSocket, kSocket, listen);
  }
  void PostListen() {
    // The driver fills this block and buffer during a later Service call, so both are fixture
    // members that outlive the request. The buffer takes the header too, which puts the data at
    // in[30].
    listen.socket = kSocket;
    listen.fragmentAddress = in.data();
    listen.fragmentSize = in.size();
    driver.Request(ipx::kListenForPacket, kSocket, listen);
  }
  Bytes SendAndCatch(const std::array<std::uint8_t, 6>& immediate, std::uint16_t size = 576) {
    // A local block is enough here because a send is finished when Request returns, as the inUse
    // check confirms. An empty result means that no datagram came within two seconds.
    IpxEcb send;
    send.socket = kSocket;
    send.immediateAddress = immediate;
    send.fragmentAddress = out.data();
    send.fragmentSize = size;
    driver.Request(ipx::kSendPacket, kSocket, send);
    EXPECT_EQ(send.inUse, 0);
    return server.Receive(2000).value_or(Bytes{});
  }

  // Must stay ahead of driver: members are built in this order, and the driver needs the server's
  // port for its setting.
  UdpEndpoint server;
  IpxTunnelDriver driver{server.Setting()};
  std::optional<Bytes> registration;
  sockaddr_in client{};
  Bytes clientNode;
  IpxEcb listen;
  std::array<std::uint8_t, 576> in{};
  std::array<std::uint8_t, 576> out{};
};

TEST_F(TunnelDriverTest, RegistersWithABareHeaderAndTakesItsNodeFromTheAnswer) {
  Register();
  // Thirty bytes with checksum FFFFh, length 30 and destination socket 2, and zeros elsewhere: the
  // client has no node to state yet.
  Bytes expected(30, 0);
  expected[0] = expected[1] = 0xFF;
  expected[3] = 30;
  expected[17] = 2;
  EXPECT_EQ(*registration, expected);
  const auto node = driver.OwnNode();
  ASSERT_TRUE(node);
  EXPECT_EQ(Bytes(node->begin(), node->end()), clientNode);
}

TEST_F(TunnelDriverTest, OnlyTheServersAnswerGivesTheNode) {
  // Another client's packet to the echo socket, forwarded before the
  // server answered: its source network is 0, as every client's is.
  registration = server.Receive(2000, &client);
  ASSERT_TRUE(registration);
  clientNode = UdpEndpoint::NodeOf(client);
  const Bytes wrongNode{1, 2, 3, 4, 5, 6};
  server.SendTo(client, IpxDatagram(2, wrongNode, kPeerNode, 2, {}));
  // Comes from the server's address with the right network but from socket 7, so it fails on the
  // source socket alone.
  Bytes notFromServer = IpxDatagram(2, wrongNode, server.Node(), 7, {});
  notFromServer[18 + 3] = 1;  // source network 1, but not the echo socket
  server.SendTo(client, notFromServer);
  EXPECT_FALSE(ServiceFor(driver, 200));
  EXPECT_FALSE(driver.OwnNode()) << "still waiting for the server";

  Bytes answer = IpxDatagram(2, clientNode, server.Node(), 2, {});
  answer[18 + 3] = 1;
  server.SendTo(client, answer);
  ASSERT_TRUE(driver.InstallationCheck());
  const auto node = driver.OwnNode();
  ASSERT_TRUE(node);
  EXPECT_EQ(Bytes(node->begin(), node->end()), clientNode);
}

TEST_F(TunnelDriverTest, WithoutAnAnswerNoDriverIsPresent) {
  EXPECT_FALSE(driver.InstallationCheck()) << "a second of waiting, then no";
  ASSERT_TRUE(server.Receive(100)) << "the registration at the start";
  EXPECT_FALSE(driver.InstallationCheck());
  EXPECT_TRUE(server.Receive(100)) << "a later check registers again";
}

TEST(TunnelDriverSetting, UnsetIsNoDriverAndNonsenseIsRefused) {
  IpxTunnelDriver none("");
  EXPECT_FALSE(none.InstallationCheck());
  EXPECT_EQ(none.Fd(), -1);
  EXPECT_THROW(IpxTunnelDriver("localhost"), std::runtime_error);
  EXPECT_THROW(IpxTunnelDriver("a b:213"), std::runtime_error);
  // A well-formed setting whose host cannot be found is not an error: ".invalid" is reserved and
  // never resolves, and the driver just reports itself absent.
  IpxTunnelDriver unknown("no-such-host.invalid:213");
  EXPECT_FALSE(unknown.InstallationCheck());
}

TEST_F(TunnelDriverTest, SendsTheHeaderAsTheProgramBuiltItWithTheSourceFilledIn) {
  Register();
  // A uniform fill makes the fields that the driver writes stand out from those it leaves as they
  // were.
  out.fill(0x33);
  const std::array<std::uint8_t, 6> peer{10, 1, 2, 3, 0x4E, 0x20};
  const Bytes first = SendAndCatch(peer);
  ASSERT_EQ(first.size(), 576u) << "the whole buffer";
  EXPECT_EQ(Bytes(first.begin(), first.begin() + 5), (Bytes{0xFF, 0xFF, 0x02, 0x40, 0x00}))
      << "checksum FFFFh, length 576, transport control 0";
  // Thirteen bytes: packet type, destination network (4), node (6) and socket (2).
  EXPECT_EQ(Bytes(first.begin() + 5, first.begin() + 18), Bytes(13, 0x33))
      << "packet type and destination as the buffer holds them: the immediate address routes "
         "nothing";
  EXPECT_EQ(Bytes(first.begin() + 18, first.begin() + 22), Bytes(4, 0)) << "source network";
  EXPECT_EQ(Bytes(first.begin() + 22, first.begin() + 28), clientNode) << "source node";
  EXPECT_EQ(Bytes(first.begin() + 28, first.begin() + 30), (Bytes{0x55, 0x55}));
  EXPECT_EQ(Bytes(first.begin() + 30, first.end()), Bytes(546, 0x33));

  std::copy(kBroadcastNode.begin(), kBroadcastNode.end(), out.begin() + 10);
  // The fragment size, not the buffer's, sets how much is sent.
  const Bytes second = SendAndCatch(peer, 100);
  ASSERT_EQ(second.size(), 100u);
  EXPECT_EQ(Bytes(second.begin() + 10, second.begin() + 16), kBroadcastNode);
}

TEST_F(TunnelDriverTest, APacketToItsOwnNodeIsNotSent) {
  Register();
  // The header names the driver's own node while the immediate address is the broadcast one, so it
  // is the header that decides.
  std::copy(clientNode.begin(), clientNode.end(), out.begin() + 10);
  std::array<std::uint8_t, 6> broadcast;
  broadcast.fill(0xFF);
  EXPECT_EQ(SendAndCatch(broadcast), Bytes{}) << "nothing reached the server";
}

TEST_F(TunnelDriverTest, ASocketHearsOnlyTheFirstNodeItHeardUntilItIsOpenedAgain) {
  Register();
  const Bytes third{10, 9, 9, 9, 0x11, 0x22};
  const auto from = [&](const Bytes& node, std::uint8_t mark) {
    server.SendTo(client, IpxDatagram(kSocket, kBroadcastNode, node, kSocket, Bytes(546, mark)));
  };
  PostListen();
  from(kPeerNode, 1);
  ASSERT_TRUE(ServiceFor(driver, 2000));
  PostListen();
  from(third, 2);
  EXPECT_FALSE(ServiceFor(driver, 300)) << "a third node is not heard";
  // The listen posted before the third node's packet is still pending, so this one completes it
  // without another PostListen.
  from(kPeerNode, 3);
  ASSERT_TRUE(ServiceFor(driver, 2000));
  EXPECT_EQ(in[30], 3);

  // Opening the socket again makes the driver forget which node it heard first.
  driver.Request(ipx::kOpenSocket, kSocket, listen);
  PostListen();
  from(third, 4);
  ASSERT_TRUE(ServiceFor(driver, 2000)) << "after opening, whoever comes first";
  EXPECT_EQ(in[30], 4);
  EXPECT_EQ(Bytes(listen.immediateAddress.begin(), listen.immediateAddress.end()), third);
}

TEST_F(TunnelDriverTest, PacketsBehindTheOneThatCompletedAListenWaitForTheNextListen) {
  Register();
  PostListen();
  for (std::uint8_t mark = 1; mark <= 3; ++mark) {
    server.SendTo(client,
                  IpxDatagram(kSocket, kBroadcastNode, kPeerNode, kSocket, Bytes(546, mark)));
  }
  usleep(100'000);  // all three are there before the first service
  // The one buffer holds one packet, so Service has to stop at the packet that completes the
  // listen. Reading further would lose marks 2 and 3, as no listen is posted for them yet.
  for (std::uint8_t mark = 1; mark <= 3; ++mark) {
    ASSERT_TRUE(ServiceFor(driver, 2000)) << int(mark);
    EXPECT_EQ(in[30], mark);
    PostListen();
  }
}

TEST_F(TunnelDriverTest, AListenCompletesWithAPacketForTheSocketAndItsSourceNode) {
  Register();
  PostListen();
  EXPECT_NE(listen.inUse, 0);
  Bytes data(546, 0);
  // The first and last data bytes are marked: behind the 30-byte header, data[545] must arrive at
  // in[575], the end of the buffer.
  data[0] = 2;
  data[545] = 0x77;
  server.SendTo(client, IpxDatagram(kSocket, clientNode, kPeerNode, kSocket, data));
  ASSERT_TRUE(ServiceFor(driver, 2000));
  EXPECT_EQ(listen.inUse, 0);
  EXPECT_EQ(in[30], 2);
  EXPECT_EQ(in[575], 0x77);
  EXPECT_EQ(Bytes(listen.immediateAddress.begin(), listen.immediateAddress.end()), kPeerNode)
      << "the packet's source node, not the server's address";
}

TEST_F(TunnelDriverTest, PingsAreAnsweredInsideAndNeverReachTheProgram) {
  Register();
  PostListen();
  server.SendTo(client, IpxDatagram(2, kBroadcastNode, kPeerNode, 2, {}));
  EXPECT_FALSE(ServiceFor(driver, 200));
  EXPECT_NE(listen.inUse, 0) << "still listening";
  const std::optional<Bytes> answer = server.Receive(1000);
  ASSERT_TRUE(answer);
  ASSERT_EQ(answer->size(), 30u);
  // The reply turns the ping around: the asker's node becomes the destination, and the driver's
  // own node the source.
  EXPECT_EQ(Bytes(answer->begin() + 10, answer->begin() + 16), kPeerNode);
  EXPECT_EQ(Bytes(answer->begin() + 16, answer->begin() + 18), (Bytes{0, 2}));
  EXPECT_EQ(Bytes(answer->begin() + 22, answer->begin() + 28), clientNode);
}

TEST_F(TunnelDriverTest, DropsWhatIsNotForTheProgram) {
  Register();
  PostListen();
  UdpEndpoint stranger;
  // Would complete the listen if it came from the server, so the stranger's copy can fail only on
  // its sender.
  const Bytes packet = IpxDatagram(kSocket, clientNode, kPeerNode, kSocket, Bytes(546, 1));
  stranger.SendTo(client, packet);                                    // not the server
  server.SendTo(client, Bytes(packet.begin(), packet.begin() + 29));  // too short
  server.SendTo(client, IpxDatagram(0x4444, clientNode, kPeerNode, kSocket, Bytes(546, 2)));
  server.SendTo(client, IpxDatagram(2, clientNode, kPeerNode, 2, {}));  // echo socket
  EXPECT_FALSE(ServiceFor(driver, 300));
  EXPECT_NE(listen.inUse, 0);
  // The buffer starts zeroed and the packets with data carry 1 or 2 there, so a zero shows that
  // neither was copied.
  EXPECT_EQ(in[30], 0) << "nothing was copied";

  // 870 data bytes make 900 with the header, more than the 576 the listen has room for; it
  // completes all the same. The listen is the one posted at the start, which the dropped packets
  // left pending.
  server.SendTo(client, IpxDatagram(kSocket, clientNode, kPeerNode, kSocket, Bytes(870, 9)));
  ASSERT_TRUE(ServiceFor(driver, 2000));
  EXPECT_EQ(in[575], 9) << "cut to the buffer";
}

TEST_F(TunnelDriverTest, APacketWithNoListenPostedIsDropped) {
  Register();
  server.SendTo(client, IpxDatagram(kSocket, clientNode, kPeerNode, kSocket, Bytes(546, 5)));
  // Servicing before the listen is posted matters: the driver takes the packet off the socket here
  // and drops it. Left unread, it would still be there for the listen below.
  EXPECT_FALSE(ServiceFor(driver, 300));
  PostListen();
  EXPECT_FALSE(ServiceFor(driver, 200)) << "the late packet does not complete a new listen";
  // Cancelling frees the block at once, with completion code FCh, and the packet sent afterwards
  // finds no listen to complete.
  driver.Request(ipx::kCancelEvent, kSocket, listen);
  EXPECT_EQ(listen.inUse, 0);
  EXPECT_EQ(listen.completionCode, 0xFC);
  server.SendTo(client, IpxDatagram(kSocket, clientNode, kPeerNode, kSocket, Bytes(546, 6)));
  EXPECT_FALSE(ServiceFor(driver, 200)) << "nothing pending after the cancel";
}

}  // namespace
}  // namespace gk::test
