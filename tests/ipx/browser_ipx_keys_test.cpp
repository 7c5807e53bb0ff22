// The browser's IPX keys against a scripted peer: ALT-S, ALT-A, ALT-M with
// Space and Esc, ALT-R, and the driver missing.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "ipx/ipx_channel.h"
#include "shell/mapper_state.h"
#include "tests/ipx/scripted_peer.h"
#include "tests/support/unprivileged_user.h"
#include "tests/usermaps/usermaps_fixture.h"

namespace gk::testing {
namespace {

using test::Bytes;
using test::DataPacket;
using test::EndPacket;
using test::NamePacket;
using test::Pattern;
using test::PayloadOf;

// Queues keys, pauses and checks for the map browser in advance, lets Browse() work through that
// script, then compares what reached the IPX driver, the screen and the disk. Host files and the
// scripted peer must be in place before Browse() starts, because nothing can be added while it
// runs. Checks queued among the keys look at the browser while it is still open; expectations
// after Browse() look at what it left behind. Wire() turns the driver's recorded requests into
// short words, so that a stream reads as one list. The second fixture runs the same browser as an
// unprivileged user and counts failures.
class BrowserIpxKeys : public UsermapsTest {
 protected:
  // The keys after a transfer wait until it is over: a transfer polls the
  // keyboard, and a key would end it.
  void AfterTransfer() { machine.PushPause(60'000); }
  // This Esc comes a minute of clock time after the last key, so it finds the browser idle and
  // leaves it instead of cutting the transfer short.
  void TransferThenEsc() {
    AfterTransfer();
    machine.PushKey(key::kEsc);
  }

  // What the Mapper did on the IPX driver, one word per request: "open",
  // "name X", "data N", "end", "listen", "cancel".
  std::vector<std::string> Wire(bool withListens = false) const {
    std::vector<std::string> words;
    for (const auto& request : machine.ipx.requests) {
      if (request.function == ipx::kOpenSocket) words.push_back("open");
      // Listens are left out by default, because the waits for answers would otherwise stand
      // between the packets in the list.
      if (request.function == ipx::kListenForPacket && withListens) words.push_back("listen");
      if (request.function != ipx::kSendPacket) continue;
      // The payload begins at byte 30 of the packet, after the IPX header; its first byte is the
      // kind: 0 for a name, 1 for the end.
      const Bytes payload = PayloadOf(request.data);
      if (payload[0] == 0) {
        // A name packet holds the length in byte 1 and the characters from byte 2: ARENA.MAP has
        // length 9 and fills bytes 2 to 10.
        words.push_back("name " +
                        std::string(payload.begin() + 2, payload.begin() + 2 + payload[1]));
      } else if (payload[0] == 1) {
        words.push_back("end");
      } else {
        // The count is stored high byte first: 02h 00h gives 512, and 00h 58h gives 88. Kinds
        // other than 0 and 1 also end up here.
        words.push_back("data " + std::to_string(payload[1] << 8 | payload[2]));
      }
    }
    return words;
  }
};

// The 600 bytes are split into 512 and 88. One Down puts the cursor on ARENA, cell 1, and the
// transfer must leave it there.
TEST_F(BrowserIpxKeys, AltSSendsTheMapUnderTheCursorWithItsEnd) {
  Map("MAPS/ARENA.MAP", std::string(600, 'a'));
  Map("MAPS/ATOLL.MAP");
  test::ReceivingPeer peer(machine);
  WatchWaits();
  NextShowing();
  Extended(scan::kDown);
  Extended(scan::AltLetter('S'));
  TransferThenEsc();
  Browse();
  EXPECT_EQ(Wire(),
            (std::vector<std::string>{"open", "name ARENA.MAP", "data 512", "data 88", "end"}));
  // The box belongs to the transfer, so it is looked up among the screens watched during the waits
  // and not on the last screen.
  EXPECT_TRUE(ShownWhileWaiting("Sending: ARENA.MAP", 30, 13, 0x9E));
  EXPECT_EQ(ListCursor, 1) << "the cursor kept";
}

// A host name holding console controls stays inside the sending box, its
// controls shown as glyphs, and rings no bell.
TEST_F(BrowserIpxKeys, TheSendingBoxShowsControlBytesAsGlyphs) {
  Map("MAPS/B\bS.map");
  Map("MAPS/BELL\a.map");
  test::ReceivingPeer peer(machine);
  WatchWaits();
  NextShowing();
  Extended(scan::kDown);
  Extended(scan::AltLetter('S'));
  AfterTransfer();
  // ALT-A is held back until ALT-S has finished, since a waiting key would end the first transfer.
  Extended(scan::AltLetter('A'));
  TransferThenEsc();
  Browse();
  EXPECT_TRUE(ShownWhileWaiting("Sending: B\bS.MAP", 30, 13, 0x9E));
  EXPECT_TRUE(ShownWhileWaiting("Sending: BELL\a.MAP ", 30, 13, 0x9E));
  // Had the 08h been carried out as a backspace, the S would have overwritten the B and the box
  // would read "Sending: S.MAP".
  EXPECT_FALSE(ShownWhileWaiting("Sending: S.MAP", 30, 13, 0x9E));
  EXPECT_TRUE(machine.speaker.tones.empty()) << "no bell was rung";
  // The two keys make two streams, each with its own open and end: ALT-S sends the map under the
  // cursor, ALT-A then sends both.
  EXPECT_EQ(Wire(), (std::vector<std::string>{"open", "name B\bS.MAP", "data 26", "end", "open",
                                              "name B\bS.MAP", "data 26", "name BELL\a.MAP",
                                              "data 26", "end"}));
}

// The maps are created as BASIN, ARENA, ATOLL but go out in the order of the list. The
// subdirectory adds no packet, and the cursor, which is not moved here, does not limit what is
// sent.
TEST_F(BrowserIpxKeys, AltASendsEveryReadableMapInListOrderThenOneEnd) {
  for (const char* name : {"MAPS/BASIN.MAP", "MAPS/ARENA.MAP", "MAPS/ATOLL.MAP"}) Map(name);
  Directory("MAPS/SUB");
  test::ReceivingPeer peer(machine);
  WatchWaits();
  NextShowing();
  Extended(scan::AltLetter('A'));
  TransferThenEsc();
  Browse();
  EXPECT_EQ(Wire(), (std::vector<std::string>{"open", "name ARENA.MAP", "data 26", "name ATOLL.MAP",
                                              "data 26", "name BASIN.MAP", "data 26", "end"}));
  EXPECT_TRUE(ShownWhileWaiting("Sending: BASIN.MAP", 30, 13, 0x9E));
}

// With no peer to answer, the name packet goes out at 0, 1000 and 2000 ms after the start. The key
// at 2500 ms comes before a fourth, so there is no data, no ATOLL and no end packet.
TEST_F(BrowserIpxKeys, AKeyDuringAltASkipsTheRestAndTheEnd) {
  for (const char* name : {"MAPS/ARENA.MAP", "MAPS/ATOLL.MAP"}) Map(name);
  NextShowing();
  Extended(scan::AltLetter('A'));
  machine.PushPause(2500);  // nobody answers
  machine.PushKey(' ');
  ThenEsc();
  Browse();
  EXPECT_EQ(Wire(), (std::vector<std::string>{"open", "name ARENA.MAP", "name ARENA.MAP",
                                              "name ARENA.MAP"}));
}

// Each Space opens the channel anew and sends one map without an end packet; the first Esc sends
// the single end and returns to the normal list, and the second leaves the browser. This is why
// "open" appears twice in the expected list but "end" once.
TEST_F(BrowserIpxKeys, MultiSendSendsEachSpaceAndEscEndsTheStream) {
  for (const char* name : {"MAPS/ARENA.MAP", "MAPS/ATOLL.MAP", "MAPS/BASIN.MAP"}) Map(name);
  test::ReceivingPeer peer(machine);
  NextShowing();
  Extended(scan::kDown);
  Extended(scan::AltLetter('M'));
  NextShowing();
  Check([this] {
    EXPECT_EQ(machine.Text(3, 25, 20), "*SEND MULTIPLE MAPS*");
    EXPECT_EQ(machine.Attribute(1, 25), 0x4E);
  });
  // If one of these three keys worked here, its packets would show up in the list compared at the
  // end.
  Extended(scan::AltLetter('S'));  // not in this mode
  Extended(scan::AltLetter('R'));
  Extended(scan::AltLetter('A'));
  Keys(" ");
  AfterTransfer();
  // From ARENA in cell 1, two Downs pass ATOLL and reach BASIN in cell 3.
  Extended(scan::kDown);
  Extended(scan::kDown);
  Keys(" ");
  AfterTransfer();
  machine.PushKey(key::kEsc);
  // The end packet also waits for its answer, so the next step is held back as after a map.
  AfterTransfer();
  Check([this] {
    EXPECT_FALSE(MultiSendMode);
    EXPECT_EQ(machine.Text(3, 25, 14), "Select <Enter>");
    EXPECT_EQ(ListCursor, 3) << "the cursor kept";
  });
  ThenEsc();
  Browse();
  EXPECT_EQ(Wire(), (std::vector<std::string>{"open", "name ARENA.MAP", "data 26", "open",
                                              "name BASIN.MAP", "data 26", "end"}));
}

// No Space has opened the channel, so Esc has to do it before the end packet can go out. Nobody
// has answered yet either, which leaves the packet addressed to the broadcast node.
TEST_F(BrowserIpxKeys, EscFromAnEmptyMultiSendOpensTheChannelFirst) {
  Map("MAPS/ARENA.MAP");
  test::ReceivingPeer peer(machine);
  NextShowing();
  Extended(scan::AltLetter('M'));
  NextShowing();
  machine.PushKey(key::kEsc);
  TransferThenEsc();
  Browse();
  EXPECT_EQ(Wire(), (std::vector<std::string>{"open", "end"}));
  ASSERT_EQ(peer.received.size(), 1u);
  EXPECT_EQ(peer.received[0].immediateAddress, test::kBroadcast);
}

// GK.EXE is refused, yet its two packets are answered like the others, giving six answers for six
// packets. ZED.MAP gets no data and must still appear in the list.
TEST_F(BrowserIpxKeys, AltRReceivesIntoTheMapDirectoryAndShowsEachName) {
  Map("MAPS/OLD.MAP");
  test::SendingPeer sender(machine,
                           {NamePacket("NEW.MAP"), DataPacket(Pattern(40, 1)), NamePacket("GK.EXE"),
                            DataPacket(Pattern(4, 1)), NamePacket("ZED.MAP"), EndPacket()});
  WatchWaits();
  NextShowing();
  Extended(scan::AltLetter('R'));
  AfterTransfer();
  // This runs before the closing Esc, so it sees the list that the browser itself rebuilt after
  // the receive.
  Check([this] {
    EXPECT_EQ(CellText(1), "NEW") << "the next scan shows the received maps";
    EXPECT_EQ(CellText(2), "OLD");
    EXPECT_EQ(CellText(3), "ZED");
  });
  ThenEsc();
  Browse();
  EXPECT_EQ(ReadHostFile(machine.HostPath("MAPS/NEW.MAP")),
            std::string(reinterpret_cast<const char*>(Pattern(40, 1).data()), 40));
  EXPECT_FALSE(std::filesystem::exists(machine.HostPath("MAPS/GK.EXE")));
  EXPECT_TRUE(ShownWhileWaiting("Receiving: NEW.MAP     ", 29, 13, 0x9E));
  // "Receiving: " takes 11 columns from column 29, so the name starts at 40. The trailing blanks
  // show that a shorter name wipes out what stood there.
  EXPECT_TRUE(ShownWhileWaiting("ZED.MAP      ", 40, 13, 0x9E));
  EXPECT_EQ(sender.answers.size(), 6u);
}

// The four keys are refused before the driver gets a request: not even an open is recorded. ALT-M
// must not switch its mode on either.
TEST_F(BrowserIpxKeys, WithoutADriverEveryIpxKeySaysSo) {
  Map("MAPS/ARENA.MAP");
  machine.ipx.installed = false;
  WatchWaits();
  NextShowing();
  Extended(scan::kDown);
  for (const char letter : {'S', 'A', 'M', 'R'}) {
    NextShowing();
    Extended(scan::AltLetter(letter));
  }
  ThenEsc();
  Browse();
  EXPECT_TRUE(machine.ipx.requests.empty());
  EXPECT_TRUE(ShownWhileWaiting("IPX not loaded !", 33, 13, 0x9E));
  EXPECT_EQ(machine.speaker.tones.size(), 4u) << "one buzz each";
  EXPECT_FALSE(MultiSendMode);
}

// ALT-R is ignored in multi-send mode, so the successful receive also proves that ALT-M did not
// enter it. The single "open" belongs to ALT-R.
TEST_F(BrowserIpxKeys, AnEmptyDirectoryStillReceivesButSendsNothing) {
  test::SendingPeer sender(machine, {NamePacket("NEW.MAP"), EndPacket()});
  NextShowing();
  Extended(scan::AltLetter('S'));
  Extended(scan::AltLetter('A'));
  Extended(scan::AltLetter('M'));
  Extended(scan::AltLetter('R'));
  TransferThenEsc();
  Browse();
  EXPECT_EQ(Wire(), (std::vector<std::string>{"open", "name NEW.MAP", "end"}))
      << "only the answers of the receive";
  EXPECT_TRUE(std::filesystem::exists(machine.HostPath("MAPS/NEW.MAP")));
}

// The checks run as nobody in C: = a folder of ARENA.MAP, SECRET.MAP (which
// nobody may not read) and ZONE.MAP; they return the number that failed.
class BrowserIpxKeysAsNobody : public UnprivilegedUserTest {
 protected:
  void WithASecretMap(const std::function<int(VirtualPlatform&)>& checks) {
    namespace fs = std::filesystem;
    for (const char* name : {"ARENA.MAP", "SECRET.MAP", "ZONE.MAP"}) {
      WriteHostFile(folder.Path() / name, EmptyMap());
    }
    // Others may list and enter the folder but not write to it, so the maps have to be written
    // before the switch to nobody.
    fs::permissions(folder.Path(),
                    fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(folder.Path() / "SECRET.MAP", fs::perms::none);
    RunAsNobody([&] {
      VirtualPlatform other({{'C', folder.Path()}});
      ResetMapperState();
      return checks(other);
    });
  }

  TemporaryDirectory folder;
};

// The names of the name packets the peer received.
std::vector<std::string> NamesSent(const test::ReceivingPeer& peer) {
  std::vector<std::string> names;
  for (const auto& sent : peer.received) {
    // These packets still carry their 30-byte header: the kind is byte 30, the length byte 31, and
    // the name starts at byte 32.
    if (sent.data[30] == 0) {
      names.emplace_back(sent.data.begin() + 32, sent.data.begin() + 32 + sent.data[31]);
    }
  }
  return names;
}

TEST_F(BrowserIpxKeysAsNobody, AltASkipsMapsTheUserCannotRead) {
  WithASecretMap([](VirtualPlatform& other) {
    test::ReceivingPeer peer(other);
    other.PushPause(1);
    other.PushExtended(scan::AltLetter('A'));
    other.PushPause(60'000);
    other.PushKey(key::kEsc);
    const std::optional<int> ended = BrowseDriveC(other);
    // Each condition adds 1 when it fails, so 0 is a pass. A value in ended counts as a failure,
    // and the last packet must be the end, which shows that skipping SECRET did not break off the
    // stream.
    return ended.has_value() +
           (NamesSent(peer) != std::vector<std::string>{"ARENA.MAP", "ZONE.MAP"}) +
           (peer.received.back().data[30] != 1);
  });
}

// ALT-S and Space on a map the user may not read: the error box, nothing
// sent, and the browser goes on.
TEST_F(BrowserIpxKeysAsNobody, SendingAMapTheUserCannotReadIsRefused) {
  WithASecretMap([](VirtualPlatform& other) {
    test::ReceivingPeer peer(other);
    int boxes = 0;
    other.clock.AddListener([&](std::uint64_t) {
      // The box is sampled whenever the clock moves, so one box may be counted several times.
      // Hence the test below asks only for a count above zero and takes the two refusals from the
      // tones.
      boxes += other.Text(33, 13, 16) == "Map unreadable !" && other.Attribute(33, 13) == 0x9E;
    });
    other.PushPause(1);
    other.PushExtended(scan::kDown);  // SECRET
    other.PushExtended(scan::AltLetter('S'));
    other.PushPause(1);
    other.PushExtended(scan::AltLetter('M'));
    other.PushPause(1);
    other.PushKey(' ');
    other.PushPause(1);
    other.PushKey(key::kEsc);  // the end of the empty stream
    other.PushPause(60'000);
    other.PushKey(key::kEsc);
    const std::optional<int> ended = BrowseDriveC(other);
    // The end packet of the empty stream is allowed, so the names are tested and not the whole
    // list of packets.
    int failures = ended.has_value() + !NamesSent(peer).empty();
    failures += boxes == 0 || other.speaker.tones.size() != 2;
    // Here ARENA is cell 0 and SECRET cell 1. Keys left over would mean that the browser stopped
    // before the script was through.
    failures += ListCursor != 1 || other.keyboard.Remaining() != 0;
    if (failures != 0) std::fprintf(stderr, "%s\n", other.Dump().c_str());
    return failures;
  });
}

}  // namespace
}  // namespace gk::testing
