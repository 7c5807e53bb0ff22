// Received maps replace maps only whole, the old ones kept in the trash; a full disk ends the
// receive, not the Mapper.
#include <gtest/gtest.h>

#include <deque>

#include "ipx/ipx_channel.h"
#include "tests/ipx/scripted_peer.h"
#include "tests/support/small_tmpfs.h"
#include "tests/usermaps/usermaps_fixture.h"

namespace gk::testing {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::DataPacket;
using test::EndPacket;
using test::NamePacket;
using test::Pattern;

std::string Text(const Bytes& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

class ReceiveReplacement : public UsermapsTest {
 protected:
  ReceiveReplacement() { TheIpxChannel = {}; }

  // ALT-R in the browser, the transfer, then Esc.
  void ReceiveInTheBrowser() {
    WatchWaits();
    NextShowing();
    Extended(scan::AltLetter('R'));
    machine.PushPause(60'000);
    ThenEsc();
    Browse();
  }
  // The stream of one file of that name, in data packets of 512 bytes.
  static std::deque<Bytes> FileStream(const std::string& name, std::size_t size) {
    std::deque<Bytes> stream{NamePacket(name)};
    for (std::size_t sent = 0; sent < size; sent += 512) {
      stream.push_back(DataPacket(Pattern(std::min<std::size_t>(512, size - sent), 7)));
    }
    return stream;
  }
};

TEST_F(ReceiveReplacement, AReceivedMapOfAnExistingNameLeavesTheOldOneInTheTrash) {
  Map("MAPS/ARENA.MAP", "the player's arena");
  std::deque<Bytes> stream = FileStream("ARENA.MAP", 1500);
  stream.push_back(EndPacket());
  test::SendingPeer sender(machine, stream);
  ReceiveInTheBrowser();
  EXPECT_EQ(ReadHostFile(machine.HostPath("MAPS/ARENA.MAP")),
            Text(Pattern(512, 7)) + Text(Pattern(512, 7)) + Text(Pattern(476, 7)));
  EXPECT_EQ(ReadHostFile(machine.TrashDirectory() / "files/ARENA.MAP"), "the player's arena");
  EXPECT_FALSE(fs::exists(machine.HostPath("MAPS/ARENA.$$$")));
  EXPECT_TRUE(machine.speaker.tones.empty());
}

// A map of the same name as the one received, on a disk that cannot hold
// the received one: the box says so, the map keeps its bytes, no partial
// file stays, nothing more of that transfer is answered, and the browser
// goes on.
TEST_F(ReceiveReplacement, AFullDiskEndsTheReceiveWithABoxAndLeavesTheOldMap) {
  SmallTmpfs disk(machine.HostPath("MAPS"), "64k");
  if (!disk.Mounted()) GTEST_SKIP() << disk.Refusal();
  Map("MAPS/ARENA.MAP", "the player's arena");
  std::deque<Bytes> stream = FileStream("ARENA.MAP", 200 * 1024);
  const std::size_t packets = stream.size();
  stream.push_back(EndPacket());
  test::SendingPeer sender(machine, stream);
  ReceiveInTheBrowser();
  EXPECT_TRUE(ShownWhileWaiting("Disk full !", 35, 13, 0x9E));
  ASSERT_EQ(machine.speaker.tones.size(), 1u);
  EXPECT_EQ(ReadHostFile(machine.HostPath("MAPS/ARENA.MAP")), "the player's arena");
  EXPECT_FALSE(fs::exists(machine.HostPath("MAPS/ARENA.$$$")));
  EXPECT_LT(sender.answers.size(), packets) << "the failing packet and the rest are unanswered";
  EXPECT_EQ(BrowserMapName, "none") << "Esc left the browser as usual";
}

// A transfer cut off by a key leaves the map of that name untouched.
TEST_F(ReceiveReplacement, ATransferCutOffLeavesTheOldMap) {
  Map("MAPS/ARENA.MAP", "the player's arena");
  std::deque<Bytes> stream = FileStream("ARENA.MAP", 1500);
  stream.pop_back();  // the last packet never comes
  test::SendingPeer sender(machine, stream);
  NextShowing();
  Extended(scan::AltLetter('R'));
  machine.PushPause(30'000);
  machine.PushKey(key::kEsc);  // gives up waiting
  ThenEsc();
  Browse();
  EXPECT_EQ(ReadHostFile(machine.HostPath("MAPS/ARENA.MAP")), "the player's arena");
  EXPECT_FALSE(fs::exists(machine.HostPath("MAPS/ARENA.$$$")));
  EXPECT_FALSE(fs::exists(machine.TrashDirectory() / "files/ARENA.MAP"));
}

}  // namespace
}  // namespace gk::testing
