// Received maps replace maps only whole, the old ones kept in the trash; a full disk ends the
// receive, not the Mapper.
#include <gtest/gtest.h>

#include <deque>

#include "ipx/ipx_channel.h"
#include "ipx/map_transfer.h"
#include "platform/host/dosfs/host_dos_files.h"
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

// The DOS files of drive C:, failing the way a disk may: a write cut short,
// a write that fails, or a close that fails.
enum class Fault { ShortWrite, FailingWrite, FailingClose };
class FaultyFiles : public HostDosFiles {
 public:
  FaultyFiles(const fs::path& drive, Fault fault)
      : HostDosFiles({{'C', drive.string()}}), fault_(fault) {}

  DosError Write(DosHandle handle, const void* buffer, std::uint32_t count,
                 std::uint32_t& done) override {
    if (fault_ == Fault::ShortWrite) {
      return HostDosFiles::Write(handle, buffer, count / 2, done);
    }
    if (fault_ == Fault::FailingWrite) return kDosAccessDenied;
    return HostDosFiles::Write(handle, buffer, count, done);
  }
  DosError Close(DosHandle handle) override {
    const DosError error = HostDosFiles::Close(handle);
    return fault_ == Fault::FailingClose ? kDosInvalidHandle : error;
  }

 private:
  Fault fault_;
};

// Whatever fails, the receive ends with the reason, answers nothing more,
// leaves no partial file and leaves the map it would have replaced.
TEST(ReceiveFaults, AFailingWriteOrCloseEndsTheReceiveAndKeepsTheMap) {
  const struct {
    Fault fault;
    ReceiveResult result;
  } cases[] = {{Fault::ShortWrite, ReceiveResult::DiskFull},
               {Fault::FailingWrite, ReceiveResult::WriteError},
               {Fault::FailingClose, ReceiveResult::WriteError}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.fault));
    ResetMapperState();
    TheIpxChannel = {};
    VirtualPlatform vp;
    WriteHostFile(vp.HostPath("ARENA.MAP"), "the player's arena");
    FaultyFiles files(vp.DriveC(), c.fault);
    Platform& p = vp.platform();
    Platform faulty{p.display, p.console, p.video,   p.graphics, files, p.process, p.keyboard,
                    p.clock,   p.retrace, p.speaker, p.vesa,     p.ipx, p.trash};
    std::deque<Bytes> stream{NamePacket("ARENA.MAP"), DataPacket(Pattern(100, 1)),
                             DataPacket(Pattern(100, 2)), NamePacket("NEXT.MAP"), EndPacket()};
    const std::size_t packets = stream.size();
    test::SendingPeer sender(vp, stream);
    ReceiveResult result = ReceiveResult::Done;
    vp.Run([&](Platform&) {
      OpenIpxChannel(faulty);
      result = ReceiveMapFiles(faulty, [](std::string_view) {});
    });
    EXPECT_EQ(result, c.result);
    EXPECT_LT(sender.answers.size(), packets);
    EXPECT_EQ(ReadHostFile(vp.HostPath("ARENA.MAP")), "the player's arena");
    EXPECT_FALSE(fs::exists(vp.HostPath("ARENA.$$$")));
    EXPECT_FALSE(fs::exists(vp.HostPath("NEXT.MAP"))) << "the receive ended";
  }
  ResetMapperState();
}

}  // namespace
}  // namespace gk::testing
