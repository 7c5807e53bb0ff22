// The map transfer against a scripted peer on the virtual platform: what a
// sender puts on the wire, and what a receiver makes of a stream.
#include "ipx/map_transfer.h"

#include <gtest/gtest.h>

#include "ipx/ipx_channel.h"
#include "shell/mapper_state.h"
#include "tests/ipx/scripted_peer.h"

namespace gk::test {
namespace {

// Runs both directions of the map transfer against a scripted peer and compares packets, files and
// screen boxes. For sending, a test writes a host file, sets up a ReceivingPeer, opens the channel
// and calls SendMapFile(); the driver's record then shows the stream. For receiving, a SendingPeer
// plays a list of packets to ReceiveMapFiles(), and the answers, the names shown and the files on
// drive C are checked. The channel is global and must be opened before a map is sent or received.
// Waits run on the virtual clock, so lost answers and keys come at exact times.
class MapTransferTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetMapperState(); }

  // The payloads the Mapper sent, in order.
  std::vector<Bytes> SentPayloads() const {
    std::vector<Bytes> payloads;
    for (const auto& request : vp.ipx.requests) {
      if (request.function == ipx::kSendPacket) payloads.push_back(PayloadOf(request.data));
    }
    return payloads;
  }
  // Kind and count (or name) of each packet sent, for a readable comparison.
  std::vector<std::string> SentSummary() const {
    std::vector<std::string> summary;
    for (const Bytes& payload : SentPayloads()) {
      switch (payload[0]) {
        case 0:
          summary.push_back("name " +
                            std::string(payload.begin() + 2, payload.begin() + 2 + payload[1]));
          break;
        case 1:
          summary.push_back("end");
          break;
        case 2:
          // High byte first: 02h 00h is 512 and 00h 4Ch is 76.
          summary.push_back("data " + std::to_string(payload[1] << 8 | payload[2]));
          break;
        default:
          // A packet of another kind stays visible as its number and makes the comparison fail,
          // where leaving it out would hide it.
          summary.push_back("kind " + std::to_string(payload[0]));
      }
    }
    return summary;
  }

  VirtualPlatform vp;
};

// 1100 bytes make 512 + 512 + 76. The last argument asks SendMapFile() to add the end packet
// itself.
TEST_F(MapTransferTest, SendsTheWorkedExampleNameThreeDataPacketsAndTheEnd) {
  const Bytes map = Pattern(1100, 3);
  WriteHostFile(vp.HostPath("ARENA.MAP"), map);
  ReceivingPeer peer(vp);
  Platform& platform = vp.platform();
  OpenIpxChannel(platform);
  EXPECT_TRUE(SendMapFile(platform, "ARENA.MAP", true));

  EXPECT_EQ(SentSummary(),
            (std::vector<std::string>{"name ARENA.MAP", "data 512", "data 512", "data 76", "end"}));
  const std::vector<Bytes> payloads = SentPayloads();
  EXPECT_EQ(payloads[0][1], 9);
  EXPECT_EQ(Bytes(payloads[1].begin() + 1, payloads[1].begin() + 3), (Bytes{0x02, 0x00}));
  EXPECT_EQ(Bytes(payloads[3].begin() + 1, payloads[3].begin() + 3), (Bytes{0x00, 0x4C}));
  Bytes carried;
  // Payload 0 is the name and payload 4 the end, so payloads 1 to 3 carry the file. Only the
  // counted bytes are joined, because the buffer behind a short packet is sent along.
  for (int i = 1; i <= 3; ++i) {
    const int count = payloads[i][1] << 8 | payloads[i][2];
    carried.insert(carried.end(), payloads[i].begin() + 3, payloads[i].begin() + 3 + count);
  }
  EXPECT_EQ(carried, map);
  for (const auto& sent : peer.received) {
    EXPECT_EQ(sent.data.size(), 576u) << "the whole buffer is sent every time";
    EXPECT_EQ(sent.data[5], 4) << "packet type";
    EXPECT_EQ(sent.data[16], 0x55);
    EXPECT_EQ(sent.data[17], 0x55);
  }
  // The first packet goes to all nodes. The answer to it gives the peer's node, and by the end
  // packet the sender is talking to that node alone.
  EXPECT_EQ(peer.received.front().immediateAddress, kBroadcast);
  EXPECT_EQ(peer.received.back().immediateAddress, kPeerNode);
}

// Sizes around the 512-byte limit: an empty file sends no data packet, an exact multiple adds no
// empty one at the end, and 1025 bytes leave a last packet of 1.
TEST_F(MapTransferTest, FileSizesGiveTheirDataPackets) {
  struct Case {
    std::size_t size;
    std::vector<std::string> packets;
  };
  const Case cases[] = {
      {0, {"name E1L1.MAP", "end"}},
      {512, {"name E1L1.MAP", "data 512", "end"}},
      {1024, {"name E1L1.MAP", "data 512", "data 512", "end"}},
      {1025, {"name E1L1.MAP", "data 512", "data 512", "data 1", "end"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    // A fresh machine for each size keeps the packets and files of the case before out of this
    // one.
    VirtualPlatform machine;
    ResetMapperState();
    WriteHostFile(machine.HostPath("E1L1.MAP"), Pattern(c.size, 1));
    ReceivingPeer peer(machine);
    OpenIpxChannel(machine.platform());
    EXPECT_TRUE(SendMapFile(machine.platform(), "E1L1.MAP", true));
    std::vector<std::string> kinds;
    for (const auto& sent : peer.received) {
      const Bytes payload = PayloadOf(sent.data);
      kinds.push_back(payload[0] == 0   ? "name E1L1.MAP"
                      : payload[0] == 1 ? "end"
                                        : "data " + std::to_string(payload[1] << 8 | payload[2]));
    }
    EXPECT_EQ(kinds, c.packets);
  }
}

TEST_F(MapTransferTest, TheNamePacketIsRepeatedAboutOnceASecondUntilAnswered) {
  WriteHostFile(vp.HostPath("E1L1.MAP"), Pattern(100, 1));
  ReceivingPeer peer(vp);
  // The numbers count the packets the peer gets, from 0. Its third name packet, at 2000 ms, is the
  // first to be answered.
  peer.dropAnswers = {0, 1};  // the first two name packets are lost
  Platform& platform = vp.platform();
  OpenIpxChannel(platform);
  EXPECT_TRUE(SendMapFile(platform, "E1L1.MAP", true));
  EXPECT_EQ(SentSummary(), (std::vector<std::string>{"name E1L1.MAP", "name E1L1.MAP",
                                                     "name E1L1.MAP", "data 100", "end"}));
  EXPECT_EQ(peer.received[0].time, 0u);
  EXPECT_EQ(peer.received[1].time, 1000u);
  EXPECT_EQ(peer.received[2].time, 2000u);
  EXPECT_EQ(peer.received[1].immediateAddress, kBroadcast) << "no answer yet: still to all";
}

// Without a peer the name goes out once a second until the key at 3500 ms. The result is false, no
// end packet follows, and the key is left unread for the caller.
TEST_F(MapTransferTest, AKeyAtTheSenderEndsTheNamePhaseAndNothingMoreIsSent) {
  WriteHostFile(vp.HostPath("E1L1.MAP"), Pattern(100, 1));
  vp.PushPause(3500);
  vp.PushKey(27);
  Platform& platform = vp.platform();
  OpenIpxChannel(platform);
  EXPECT_FALSE(SendMapFile(platform, "E1L1.MAP", true));
  EXPECT_EQ(vp.clock.Now(), 3500u);
  EXPECT_EQ(SentSummary().size(), 4u) << "at 0, 1000, 2000 and 3000 ms";
  EXPECT_EQ(vp.keyboard.Remaining(), 1u);
  EXPECT_EQ(TheIpxChannel.ecb.inUse, 0);
}

TEST_F(MapTransferTest, ALostDataAnswerWaitsForAKey) {
  WriteHostFile(vp.HostPath("E1L1.MAP"), Pattern(2000, 1));
  ReceivingPeer peer(vp);
  // Packet 0 is the name and 1 the first data, so the lost answer is the one to the second data
  // packet.
  peer.dropAnswers = {2};
  vp.PushPause(60'000);
  vp.PushKey(' ');
  Platform& platform = vp.platform();
  OpenIpxChannel(platform);
  // Unlike the wait after a name packet, the wait after data has no time limit: the key at 60
  // seconds is what ends it. Of the 2000 bytes 1024 were sent, and no end packet follows.
  EXPECT_FALSE(SendMapFile(platform, "E1L1.MAP", true));
  EXPECT_EQ(SentSummary(), (std::vector<std::string>{"name E1L1.MAP", "data 512", "data 512"}))
      << "no repetition after the name phase";
}

TEST_F(MapTransferTest, SendingAllMapsIsOneNamePacketEachInOrderAndOneEnd) {
  for (const char* name : {"ARENA.MAP", "ATOLL.MAP", "BASIN.MAP"}) {
    WriteHostFile(vp.HostPath(name), Pattern(600, 2));
  }
  ReceivingPeer peer(vp);
  Platform& platform = vp.platform();
  OpenIpxChannel(platform);
  for (const char* name : {"ARENA.MAP", "ATOLL.MAP", "BASIN.MAP"}) {
    // With false as the last argument the stream stays open after the map, so the next name can
    // follow on the same channel.
    ASSERT_TRUE(SendMapFile(platform, name, false));
  }
  EXPECT_TRUE(SendEndOfTransfer(platform));
  EXPECT_EQ(SentSummary(),
            (std::vector<std::string>{"name ARENA.MAP", "data 512", "data 88", "name ATOLL.MAP",
                                      "data 512", "data 88", "name BASIN.MAP", "data 512",
                                      "data 88", "end"}));
  int opens = 0;
  // Each comparison adds 1 for an open. The channel is opened once for all three maps.
  for (const auto& request : vp.ipx.requests) opens += request.function == ipx::kOpenSocket;
  EXPECT_EQ(opens, 1);
}

// A caller may end a stream without having sent a map. The channel then has to be opened first, or
// the end packet would go out without the header fields that the open fills in.
TEST_F(MapTransferTest, EndOfTransferBeforeAnyChannelOpensItFirst) {
  ReceivingPeer peer(vp);
  EXPECT_TRUE(SendEndOfTransfer(vp.platform()));
  ASSERT_EQ(vp.ipx.requests.size(), 3u);
  EXPECT_EQ(vp.ipx.requests[0].function, ipx::kOpenSocket);
  EXPECT_EQ(vp.ipx.requests[1].function, ipx::kSendPacket);
  EXPECT_EQ(vp.ipx.requests[1].immediateAddress, kBroadcast);
  EXPECT_EQ(vp.ipx.requests[1].data[16], 0x55) << "a real header, not zeros";
  EXPECT_EQ(SentSummary(), (std::vector<std::string>{"end"}));
}

// The one recorded request is the open, so the missing file is noticed before its name is
// announced. Callers that want to carry on must test the file themselves beforehand.
TEST_F(MapTransferTest, AMissingFileToSendIsFatal) {
  const std::optional<int> code = vp.Run([](Platform& platform) {
    OpenIpxChannel(platform);
    SendMapFile(platform, "NONE.MAP", true);
  });
  EXPECT_EQ(code, 2);
  EXPECT_TRUE(vp.ipx.requests.size() == 1) << "nothing sent";
}

// Receiving ---------------------------------------------------------------

class ReceiveTest : public MapTransferTest {
 protected:
  // Runs a receive against the stream; the names shown, in order.
  std::vector<std::string> Receive(std::deque<Bytes> stream) {
    // The peer lives as long as this call, which is why its answers are copied into the fixture
    // before the return.
    SendingPeer sender(vp, std::move(stream));
    std::vector<std::string> shown;
    OpenIpxChannel(vp.platform());
    ReceiveMapFiles(vp.platform(), [&](std::string_view name) { shown.emplace_back(name); });
    answers = sender.answers;
    return shown;
  }
  // Holds the answers of the latest Receive(); a further call replaces them.
  std::vector<VirtualIpxDriver::RecordedRequest> answers;
};

// A name packet finishes the file before it and starts the next, so EMPTY.MAP, followed at once by
// the end, becomes a file of 0 bytes. The answers are the received packets sent back whole, one
// for each.
TEST_F(ReceiveTest, StoresEachFileAndAnswersEveryPacketUnchanged) {
  const Bytes first = Pattern(1100, 5);
  const std::deque<Bytes> stream{
      NamePacket("ARENA.MAP"),
      DataPacket(Bytes(first.begin(), first.begin() + 512)),
      DataPacket(Bytes(first.begin() + 512, first.begin() + 1024)),
      DataPacket(Bytes(first.begin() + 1024, first.end())),
      NamePacket("EMPTY.MAP"),
      EndPacket(),
  };
  EXPECT_EQ(Receive(stream), (std::vector<std::string>{"ARENA.MAP", "EMPTY.MAP"}));
  EXPECT_EQ(ReadHostFile(vp.HostPath("ARENA.MAP")), first);
  ASSERT_TRUE(std::filesystem::exists(vp.HostPath("EMPTY.MAP")));
  EXPECT_EQ(std::filesystem::file_size(vp.HostPath("EMPTY.MAP")), 0u);

  ASSERT_EQ(answers.size(), stream.size());
  for (std::size_t i = 0; i < stream.size(); ++i) {
    EXPECT_EQ(answers[i].data, stream[i]) << "answer " << i;
    EXPECT_EQ(answers[i].immediateAddress, kPeerNode) << "straight back to the sender";
  }
}

// The second name starts the file again from nothing: 20 bytes are left, not 300 with the first 20
// replaced.
TEST_F(ReceiveTest, TheSameNameTwiceKeepsTheSecondCopy) {
  Receive({NamePacket("E1L1.MAP"), DataPacket(Pattern(300, 1)), NamePacket("E1L1.MAP"),
           DataPacket(Pattern(20, 9)), EndPacket()});
  EXPECT_EQ(ReadHostFile(vp.HostPath("E1L1.MAP")), Pattern(20, 9));
}

TEST_F(ReceiveTest, ARepeatedNamePacketCreatesTheFileAnew) {
  // The sender lost the answer to its name packet and sent it again.
  Receive(
      {NamePacket("E1L1.MAP"), NamePacket("E1L1.MAP"), DataPacket(Pattern(64, 4)), EndPacket()});
  EXPECT_EQ(ReadHostFile(vp.HostPath("E1L1.MAP")), Pattern(64, 4));
}

TEST_F(ReceiveTest, NamesThatAreNotPlainMapNamesAreAnsweredAndDropped) {
  const Bytes game = Pattern(40, 77);
  WriteHostFile(vp.HostPath("GK.EXE"), game);
  WriteHostFile(vp.HostPath("COMMIT.DAT"), game);
  const std::string names[] = {"..\\GK.EXE", "C:\\X.MAP", "/X.MAP",     "A:B.MAP",   "..",
                               "...",        "GK.EXE",    "COMMIT.DAT", ".MAP",      ".X.MAP",
                               "MAP",        "X.MAPX",    "",           "A\x01.MAP", "A*.MAP",
                               "A|B.MAP",    "A<B.MAP",   "A?.MAP",     "A.B.MAP"};
  std::deque<Bytes> stream;
  for (const std::string& name : names) {
    stream.push_back(NamePacket(name));
    // Data after a refused name has no file to go to. It must be dropped and must not end up in
    // some other file.
    stream.push_back(DataPacket(Pattern(30, 1)));
  }
  stream.push_back(NamePacket("OK.MAP"));
  stream.push_back(DataPacket(Pattern(30, 2)));
  stream.push_back(EndPacket());
  // 19 refused names with one data packet each, and the three packets of the good stream, make 41.
  const std::size_t packets = stream.size();

  EXPECT_EQ(Receive(stream), (std::vector<std::string>{"OK.MAP"}));
  EXPECT_EQ(answers.size(), packets) << "every packet answered";
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(vp.DriveC())) {
    files.push_back(entry.path().filename().string());
  }
  // A directory is read in no fixed order, so the names are sorted before they are compared.
  std::sort(files.begin(), files.end());
  // The full listing would also show a leftover working file, not just the names that were sent.
  EXPECT_EQ(files, (std::vector<std::string>{"COMMIT.DAT", "GK.EXE", "OK.MAP"}));
  EXPECT_EQ(ReadHostFile(vp.HostPath("GK.EXE")), game);
  EXPECT_EQ(ReadHostFile(vp.HostPath("COMMIT.DAT")), game);
  // The name with "..\" would have landed here, one level above drive C, had it been followed.
  EXPECT_FALSE(std::filesystem::exists(vp.DriveC().parent_path() / "GK.EXE"));
}

// A received map lists back under the 8.3 name it was sent as: bytes above
// 7Fh are kept as they are, FFh among them; 7Fh is refused like the control
// characters, and so is a name that would list under an alias.
TEST_F(ReceiveTest, AReceivedNameListsBackAsItWasSent) {
  struct Case {
    std::string sent;
    std::string listed;  // empty: refused
  };
  for (const Case& c : {Case{"E1L1.MAP", "E1L1.MAP"}, Case{"e1l1.map", "E1L1.MAP"},
                        Case{"\x80\xFE.MAP", "\x80\xFE.MAP"}, Case{"A\xFF.MAP", "A\xFF.MAP"},
                        Case{"\xFF\xFF.MAP", "\xFF\xFF.MAP"}, Case{"A\x7F.MAP", ""},
                        Case{"A B.MAP", ""}, Case{"A.B.MAP", ""}}) {
    SCOPED_TRACE(::testing::PrintToString(c.sent));
    // The drive is emptied for each case, or the file of the case before would be listed as well.
    std::filesystem::remove_all(vp.DriveC());
    std::filesystem::create_directories(vp.DriveC());
    const std::vector<std::string> shown = Receive({NamePacket(c.sent), EndPacket()});
    std::vector<std::string> listed;
    // The listing goes through the Mapper's own FindFirst and FindNext and not the host's, since
    // the name as DOS shows it is what counts.
    vp.Run([&](Platform& p) {
      DosFindData data;
      for (DosError e = p.files.FindFirst("*.MAP", attr::kAnyFile, data); e == kDosOk;
           e = p.files.FindNext(data)) {
        listed.push_back(data.entry.name);
      }
    });
    EXPECT_EQ(listed,
              c.listed.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.listed});
    EXPECT_EQ(shown.size(), c.listed.empty() ? 0u : 1u);
  }
}

TEST_F(ReceiveTest, NameLengthsOutsideOneToTwelveAreRefused) {
  // The name itself is good and has the full 12 characters, 8 + 1 + 3. Just the length byte behind
  // the header is changed, to 13 here and to 0 below.
  Bytes tooLong = NamePacket("ABCDEFGH.MAP");
  tooLong[kIpxHeaderSize + 1] = 13;
  Bytes zero = NamePacket("ABCDEFGH.MAP");
  zero[kIpxHeaderSize + 1] = 0;
  EXPECT_TRUE(Receive({tooLong, DataPacket(Pattern(9, 1)), zero, EndPacket()}).empty());
  EXPECT_FALSE(std::filesystem::exists(vp.HostPath("ABCDEFGH.MAP")));
}

// The second argument of DataPacket() replaces the true count. Counts of 513 and 65535 are not cut
// down to 512: the packet is answered and nothing of it is written, so the file holds 10 + 5 = 15
// bytes.
TEST_F(ReceiveTest, ACountAbove512WritesNothingOfThatPacket) {
  Receive({NamePacket("E1L1.MAP"), DataPacket(Pattern(10, 1)), DataPacket(Pattern(512, 2), 513),
           DataPacket(Pattern(512, 3), 0xFFFF), DataPacket(Pattern(5, 4)), EndPacket()});
  Bytes expected = Pattern(10, 1);
  const Bytes last = Pattern(5, 4);
  expected.insert(expected.end(), last.begin(), last.end());
  EXPECT_EQ(ReadHostFile(vp.HostPath("E1L1.MAP")), expected);
  EXPECT_EQ(answers.size(), 6u);
}

// A file that cannot be replaced is treated like a refused name: it is not shown, its data is
// dropped, and the next name is taken as usual.
TEST_F(ReceiveTest, AReadOnlyFileOfTheNameIsSkippedAndTheStreamGoesOn) {
  const Bytes kept = Pattern(50, 8);
  WriteHostFile(vp.HostPath("LOCKED.MAP"), kept);
  std::filesystem::permissions(vp.HostPath("LOCKED.MAP"), std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
  EXPECT_EQ(Receive({NamePacket("LOCKED.MAP"), DataPacket(Pattern(20, 1)), NamePacket("NEW.MAP"),
                     DataPacket(Pattern(20, 2)), EndPacket()}),
            (std::vector<std::string>{"NEW.MAP"}));
  EXPECT_EQ(ReadHostFile(vp.HostPath("LOCKED.MAP")), kept);
  EXPECT_EQ(ReadHostFile(vp.HostPath("NEW.MAP")), Pattern(20, 2));
}

// The name passes as a map name, but a directory already has it. Nothing is shown, and the
// directory stays.
TEST_F(ReceiveTest, ADirectoryOfTheNameIsSkipped) {
  std::filesystem::create_directory(vp.HostPath("MAPS.MAP"));
  EXPECT_TRUE(Receive({NamePacket("MAPS.MAP"), DataPacket(Pattern(20, 1)), EndPacket()}).empty());
  EXPECT_TRUE(std::filesystem::is_directory(vp.HostPath("MAPS.MAP")));
}

// Data before the first name is answered and dropped. The packet of kind 3 between name and data
// does not close the file, so the 4 bytes after it still arrive in E1L1.MAP.
TEST_F(ReceiveTest, UnknownKindsAndDataWithoutAFileAreOnlyAnswered) {
  EXPECT_EQ(
      Receive({DataPacket(Pattern(20, 1)), PacketWith({7, 1, 2}), PacketWith({0xFF}),
               NamePacket("E1L1.MAP"), PacketWith({3}), DataPacket(Pattern(4, 1)), EndPacket()}),
      (std::vector<std::string>{"E1L1.MAP"}));
  EXPECT_EQ(ReadHostFile(vp.HostPath("E1L1.MAP")), Pattern(4, 1));
  EXPECT_EQ(answers.size(), 7u);
}

// Only a whole file takes its name: the one that a key cuts off is dropped.
TEST_F(ReceiveTest, AKeyKeepsEarlierMapsWholeAndDropsTheCurrentOne) {
  SendingPeer sender(vp,
                     {NamePacket("A.MAP"), DataPacket(Pattern(512, 1)), DataPacket(Pattern(100, 2)),
                      NamePacket("B.MAP"), DataPacket(Pattern(300, 3)), NamePacket("C.MAP"),
                      DataPacket(Pattern(512, 4))});
  // The sender's next data packet is lost; the user gives up after a while.
  vp.PushPause(30'000);
  // The stream has run dry by now, and the receiver would wait on without a limit; the key at 30
  // seconds ends it.
  vp.PushKey(27);
  OpenIpxChannel(vp.platform());
  std::vector<std::string> shown;
  ReceiveMapFiles(vp.platform(), [&](std::string_view name) { shown.emplace_back(name); });

  // A name is shown when its packet arrives, so C.MAP is among them although its file is not kept.
  // A.MAP and B.MAP were each completed by the name that followed.
  EXPECT_EQ(shown, (std::vector<std::string>{"A.MAP", "B.MAP", "C.MAP"}));
  Bytes a = Pattern(512, 1);
  const Bytes a2 = Pattern(100, 2);
  a.insert(a.end(), a2.begin(), a2.end());
  EXPECT_EQ(ReadHostFile(vp.HostPath("A.MAP")), a);
  EXPECT_EQ(ReadHostFile(vp.HostPath("B.MAP")), Pattern(300, 3));
  EXPECT_FALSE(std::filesystem::exists(vp.HostPath("C.MAP")));
  // The unfinished file must not be left behind under its working name either.
  EXPECT_FALSE(std::filesystem::exists(vp.HostPath("C.$$$")));
  EXPECT_EQ(vp.keyboard.Remaining(), 1u) << "the key is left for the caller";
  EXPECT_EQ(sender.answers.size(), 7u);
  EXPECT_EQ(TheIpxChannel.ecb.inUse, 0);
}

TEST_F(ReceiveTest, AKeyAfterAnAnswerStopsBeforeTheNextPacket) {
  SendingPeer sender(vp, {NamePacket("A.MAP"), DataPacket(Pattern(10, 1)),
                          DataPacket(Pattern(10, 2)), EndPacket()});
  // Packet and key fall on the same millisecond. The packet counts first and is answered; the key
  // is then noticed before the next one is taken, so A.MAP stays unfinished and is dropped.
  vp.PushPause(test::kLatencyMs);  // the key comes as the name packet does
  vp.PushKey('q');
  OpenIpxChannel(vp.platform());
  ReceiveMapFiles(vp.platform(), [](std::string_view) {});
  EXPECT_EQ(sender.answers.size(), 1u) << "the name packet is answered, then the key is seen";
  EXPECT_FALSE(std::filesystem::exists(vp.HostPath("A.MAP")));
  EXPECT_FALSE(std::filesystem::exists(vp.HostPath("A.$$$")));
}

// Each repeated name starts the same file again, so 5000 packets leave one file and not a growing
// number. No end packet comes, and the receive lasts until the key at 20 seconds.
TEST_F(ReceiveTest, AFloodOfNamePacketsLeavesOneEmptyFileAndEndsOnAKey) {
  std::deque<Bytes> stream(5000, NamePacket("FLOOD.MAP"));
  SendingPeer sender(vp, stream);
  vp.PushPause(20'000);
  vp.PushKey(27);
  OpenIpxChannel(vp.platform());
  int shown = 0;
  ReceiveMapFiles(vp.platform(), [&](std::string_view) { ++shown; });
  EXPECT_EQ(shown, 5000);
  EXPECT_EQ(std::filesystem::file_size(vp.HostPath("FLOOD.MAP")), 0u);
  EXPECT_EQ(vp.clock.Now(), 20'000u);
}

// Tests the name rule alone, without a platform. Good names have 1 to 8 characters before the dot
// and MAP after it, in either case. ABCDEFGHI.MAP fails with 9, and the others fail for a wrong
// extension, an extra dot, a space, a control character or a character that DOS does not allow in
// names.
TEST(ReceivableMapName, PlainMapNamesOnly) {
  for (const char* good :
       {"E1L1.MAP", "e1l1.map", "A.MAP", "ABCDEFGH.MAP", "X~1.MAP", "\xFF.MAP"}) {
    EXPECT_TRUE(IsReceivableMapName(good)) << good;
  }
  for (const char* bad :
       {"",         ".MAP",          "..MAP",    ".HIDDEN.MAP", "E1L1.MAPX", "E1L1.EXE",
        "MAP",      "ABCDEFGHI.MAP", "A\\B.MAP", "A/B.MAP",     "C:X.MAP",   "A\"B.MAP",
        "A+.MAP",   "A,.MAP",        "A;.MAP",   "A=.MAP",      "A[.MAP",    "A].MAP",
        "\x1B.MAP", "\x7F.MAP",      "A B.MAP"}) {
    EXPECT_FALSE(IsReceivableMapName(bad)) << bad;
  }
}

// The boxes ------------------------------------------------------------------

TEST_F(MapTransferTest, TheBoxesStandOnTheDialogRow) {
  Platform& platform = vp.platform();
  // With the dialog on row 25 the lower frame falls on row 26, which needs the 50-line mode.
  vp.video.SetMode(VideoMode::Text80x50);
  for (const int row : {13, 25}) {
    SCOPED_TRACE(row);
    vp.platform().console.ClearScreen();
    DrawSendingBox(platform, row, "ARENA.MAP");
    // The frame takes columns 28 to 52: two corners and 23 columns between them.
    EXPECT_EQ(vp.Text(28, row - 1, 25), "\xC9" + std::string(23, '\xCD') + "\xBB");
    EXPECT_EQ(vp.Text(29, row, 23), " Sending: ARENA.MAP    ");
    EXPECT_EQ(vp.Attribute(28, row), 0x1C);
    EXPECT_EQ(vp.Attribute(29, row), 0x11);
    EXPECT_EQ(vp.Attribute(30, row), 0x9E);
    // "Sending: ARENA.MAP" has 18 characters and covers columns 30 to 47. The text colour ends
    // with the name, and column 48 is background again.
    EXPECT_EQ(vp.Attribute(47, row), 0x9E);
    EXPECT_EQ(vp.Attribute(48, row), 0x11);

    // The screen is cleared so that nothing of the sending box can pass for a part of this one.
    vp.platform().console.ClearScreen();
    DrawReceivingBox(platform, row);
    EXPECT_EQ(vp.Text(27, row + 1, 27), "\xC8" + std::string(25, '\xCD') + "\xBC");
    EXPECT_EQ(vp.Text(28, row, 25), " Receiving:              ");
    EXPECT_EQ(vp.Attribute(29, row), 0x9E);
    EXPECT_EQ(vp.Attribute(39, row), 0x11);
    ShowReceivedName(platform, row, "E1L1.MAP");
    EXPECT_EQ(vp.Text(29, row, 24), "Receiving: E1L1.MAP     ");
    // The name field is 13 columns wide, 40 to 52, and is filled up with blanks. That covers the
    // longest name of 12 characters, so a short name leaves nothing of a longer one, and the frame
    // in column 53 is untouched.
    for (int column = 40; column < 53; ++column) EXPECT_EQ(vp.Attribute(column, row), 0x9E);
    EXPECT_EQ(vp.Attribute(53, row), 0x1C);
  }
}

}  // namespace
}  // namespace gk::test
