// The IPX channel on the virtual driver: set-up, timed and untimed waits,
// keys, cancelling, and the addresses of sends.
#include "ipx/ipx_channel.h"

#include <gtest/gtest.h>

#include "shell/mapper_state.h"
#include "tests/ipx/scripted_peer.h"

namespace gk::test {
namespace {

// Calls the channel's functions directly and compares the global TheIpxChannel with the requests
// recorded by the virtual driver. The channel is shared state, so it is reset before each test,
// and a test opens it before making a request. Time comes from the virtual clock, which lets the
// tests give exact milliseconds for a timeout, an arriving packet or a key. Packets and keys are
// queued with their times first, and the request then runs until one of them, or the time limit,
// ends it.
class IpxChannelTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetMapperState(); }
  VirtualPlatform vp;
};

// The driver is asked at each call: taking it away between two calls changes the answer.
TEST_F(IpxChannelTest, PresenceIsTheDriversInstallationCheck) {
  EXPECT_TRUE(IpxPresent(vp.platform()));
  vp.ipx.installed = false;
  EXPECT_FALSE(IpxPresent(vp.platform()));
}

TEST_F(IpxChannelTest, OpenSetsTheControlBlockAndHeaderAndOpensTheMapSocket) {
  Platform& platform = vp.platform();
  // The filler makes visible which bytes the open writes: whatever still reads ABh afterwards was
  // not touched.
  TheIpxChannel.buffer.fill(0xAB);
  // A node left from an earlier exchange must be replaced by the broadcast node when the channel
  // opens.
  TheIpxChannel.ecb.immediateAddress = kPeerNode;
  OpenIpxChannel(platform);

  const IpxEcb& ecb = TheIpxChannel.ecb;
  EXPECT_EQ(ecb.linkAddress, 0u);
  EXPECT_EQ(ecb.serviceRoutine, 0u);
  EXPECT_EQ(ecb.socket, 0x5555);
  EXPECT_EQ(ecb.immediateAddress, kBroadcast);
  EXPECT_EQ(ecb.fragmentCount, 1);
  EXPECT_EQ(ecb.fragmentAddress, TheIpxChannel.buffer.data());
  // The largest data packet needs 30 bytes of header, 3 of kind and count and 512 of data, 545 in
  // all, so it fits in the 576.
  EXPECT_EQ(ecb.fragmentSize, 576);
  const Bytes header(TheIpxChannel.buffer.begin(), TheIpxChannel.buffer.begin() + 30);
  // Byte 5 is the packet type, bytes 6 to 9 the destination network, 10 to 15 the destination node
  // and 16 to 17 the socket. The bytes around them keep the filler.
  const Bytes expected{0xAB, 0xAB, 0xAB, 0xAB, 0xAB, 4,    0,    0,    0,    0,
                       0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x55, 0x55, 0xAB, 0xAB,
                       0xAB, 0xAB, 0xAB, 0xAB, 0xAB, 0xAB, 0xAB, 0xAB, 0xAB, 0xAB};
  EXPECT_EQ(header, expected) << "only the fields the channel sets";
  EXPECT_EQ(TheIpxChannel.buffer[30], 0xAB) << "the data area is left as it was";

  ASSERT_EQ(vp.ipx.requests.size(), 1u);
  EXPECT_EQ(vp.ipx.requests[0].function, ipx::kOpenSocket);
  EXPECT_EQ(vp.ipx.requests[0].socket, 0x5555);
}

// A listen that times out has to be cancelled before the call returns; if it stayed posted, a late
// packet would still be written into the shared buffer.
TEST_F(IpxChannelTest, TimedListenThatGetsNothingEndsAfterASecondAndLeavesNothingPending) {
  Platform& platform = vp.platform();
  OpenIpxChannel(platform);
  EXPECT_FALSE(IpxRequest(platform, ipx::kListenForPacket, true));
  EXPECT_EQ(vp.clock.Now(), 1000u) << "1000 polls of 1 ms";
  EXPECT_EQ(vp.clock.sleeps, 1u) << "slept through, not polled";
  EXPECT_EQ(TheIpxChannel.ecb.inUse, 0);
  ASSERT_FALSE(vp.ipx.requests.empty());
  EXPECT_EQ(vp.ipx.requests.back().function, ipx::kCancelEvent);
  EXPECT_FALSE(vp.ipx.NextCompletion()) << "no listen left posted";

  // A packet arriving later finds no listen and does not complete anything.
  vp.ipx.QueuePacket({vp.clock.Now() + 5, kPeerNode, NamePacket("LATE.MAP")});
  // The packet is due at 1005 ms and the clock moves on to 1010, so it does arrive, and it is
  // counted as dropped because no listen is there to take it.
  vp.clock.Delay(10);
  EXPECT_EQ(vp.ipx.dropped, 1u);
}

// The wait ends at 300 ms with the packet and does not use up its second. The sender's node is now
// in the control block, ready for the answer.
TEST_F(IpxChannelTest, TimedListenCompletesWhenAPacketArrives) {
  Platform& platform = vp.platform();
  OpenIpxChannel(platform);
  vp.ipx.QueuePacket({300, kPeerNode, NamePacket("E1L1.MAP")});
  EXPECT_TRUE(IpxRequest(platform, ipx::kListenForPacket, true));
  EXPECT_EQ(vp.clock.Now(), 300u);
  EXPECT_EQ(TheIpxChannel.Data()[0], 0);
  EXPECT_EQ(TheIpxChannel.ecb.immediateAddress, kPeerNode);
}

// The key at 250 ms stops both kinds of wait, and the posted listen is cancelled. The key stays
// unread so that the caller can still see why the request failed.
TEST_F(IpxChannelTest, AKeyEndsAnyWaitAtOnceAndStaysInTheBuffer) {
  for (const bool timed : {false, true}) {
    SCOPED_TRACE(timed ? "timed" : "untimed");
    VirtualPlatform machine;
    ResetMapperState();
    Platform& platform = machine.platform();
    OpenIpxChannel(platform);
    machine.PushPause(250);
    machine.PushKey('x');
    EXPECT_FALSE(IpxRequest(platform, ipx::kListenForPacket, timed));
    EXPECT_EQ(machine.clock.Now(), 250u);
    EXPECT_EQ(machine.keyboard.Remaining(), 1u) << "the key is not read";
    EXPECT_TRUE(platform.keyboard.KeyPressed());
    EXPECT_EQ(machine.ipx.requests.back().function, ipx::kCancelEvent);
    EXPECT_EQ(TheIpxChannel.ecb.inUse, 0);
  }
}

// The packet comes after five times the length of a timed wait. At most five sleeps are allowed
// for these 5000 ms, so the wait may not step through them one by one.
TEST_F(IpxChannelTest, UntimedListenWaitsPastTheBudget) {
  Platform& platform = vp.platform();
  OpenIpxChannel(platform);
  vp.ipx.QueuePacket({5000, kPeerNode, EndPacket()});
  EXPECT_TRUE(IpxRequest(platform, ipx::kListenForPacket, false));
  EXPECT_EQ(vp.clock.Now(), 5000u);
  EXPECT_LE(vp.clock.sleeps, 5u) << "a budget's length at a time";
}

// Completion is tested before the keyboard. In the other order, a key typed ahead would report a
// packet as failed that had already gone out.
TEST_F(IpxChannelTest, ARequestCompletedAtOnceCountsEvenWithAKeyWaiting) {
  Platform& platform = vp.platform();
  OpenIpxChannel(platform);
  vp.PushKey('x');
  EXPECT_TRUE(IpxRequest(platform, ipx::kSendPacket, false));
  EXPECT_EQ(vp.ipx.requests.back().function, ipx::kSendPacket) << "nothing cancelled";
}

// The immediate address follows the last sender until the channel is opened
// again, while the header keeps the broadcast node (which the tunnel routes
// by).
TEST_F(IpxChannelTest, TheImmediateAddressFollowsTheLastSenderAndTheHeaderStaysBroadcast) {
  Platform& platform = vp.platform();
  OpenIpxChannel(platform);
  ASSERT_TRUE(IpxRequest(platform, ipx::kSendPacket, false));
  // Taking this packet at 10 ms puts the peer's node into the control block, so the send that
  // follows goes to the peer alone.
  vp.ipx.QueuePacket({10, kPeerNode, EndPacket()});
  ASSERT_TRUE(IpxRequest(platform, ipx::kListenForPacket, false));
  ASSERT_TRUE(IpxRequest(platform, ipx::kSendPacket, false));
  OpenIpxChannel(platform);
  ASSERT_TRUE(IpxRequest(platform, ipx::kSendPacket, false));

  std::vector<Node> destinations;
  for (const auto& request : vp.ipx.requests) {
    if (request.function == ipx::kSendPacket) destinations.push_back(request.immediateAddress);
  }
  EXPECT_EQ(destinations, (std::vector<Node>{kBroadcast, kPeerNode, kBroadcast}));
  const Bytes& sent = vp.ipx.requests.back().data;
  ASSERT_EQ(sent.size(), 576u) << "the whole buffer every time";
  EXPECT_EQ(Bytes(sent.begin() + 10, sent.begin() + 16), Bytes(6, 0xFF))
      << "the header's destination node is the broadcast either way";
}

}  // namespace
}  // namespace gk::test
