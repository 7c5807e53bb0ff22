/*
 * Stores, looks up and removes map descriptions, and compares the descriptions file byte by byte
 * after each change. A description is a line made of the map's name in brackets, a blank and the
 * text; a change drops the lines holding that key and adds the new one behind the rest. The last
 * tests run the browser instead, and let another process change the file between two keys to see
 * that the browser shows no stale text.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <functional>

#include "tests/usermaps/usermaps_fixture.h"
#include "usermaps/map_descriptions.h"

namespace gk::testing {
namespace {

class MapDescriptions : public UsermapsTest {
 protected:
  // The result keeps the blank that stands between the bracket and the text, so a stored "Big
  // arena" reads back as " Big arena".
  std::string Lookup(const std::string& name) {
    std::string value;
    Run([&](Platform& p) { value = MapDescription(p, name); });
    return value;
  }
  void Store(const std::string& name, const std::string& description) {
    Run([&](Platform& p) { SetMapDescription(p, name, description); });
  }
};

TEST_F(MapDescriptions, StoringReplacingAndRemovingALine) {
  EXPECT_EQ(Lookup("ARENA"), "");
  Store("ARENA", "");
  EXPECT_FALSE(std::filesystem::exists(machine.HostPath("MAPPER/daverave.dsc")))
      << "removing from no file creates none";

  Store("ARENA", "Big arena");
  EXPECT_EQ(DescriptionFile(), "[ARENA] Big arena\r\n");
  EXPECT_EQ(Lookup("ARENA"), " Big arena");

  Store("E1L2", "Second level");
  // Replacing is removing and adding, so ARENA moves from the first line to the last.
  Store("ARENA", "Bigger arena");
  EXPECT_EQ(DescriptionFile(), "[E1L2] Second level\r\n[ARENA] Bigger arena\r\n");

  Store("ARENA", "");
  EXPECT_EQ(DescriptionFile(), "[E1L2] Second level\r\n");
  Store("E1L2", "");
  EXPECT_EQ(DescriptionFile(), "") << "the file stays, empty";
  EXPECT_FALSE(std::filesystem::exists(machine.HostPath("MAPPER/daverave.666")));
}

TEST_F(MapDescriptions, KeysMatchWholeBracketsAnywhereInALine) {
  StoreDescriptions(
      "[E1L2] keep me\r\n"
      "[E1] first\r\n"
      "[ARENA] own line\r\n"
      "[OTHER] see also [ARENA]\r\n");
  // Two lines hold [ARENA] and the later one answers. The text is taken by the length of the key,
  // not from where the key was found: [ARENA] has seven characters, so reading starts at the
  // eighth, which here is just behind [OTHER].
  EXPECT_EQ(Lookup("ARENA"), " see also [ARENA]")
      << "the hand-written line from its eighth character on";
  EXPECT_EQ(Lookup("E1"), " first");
  Store("E1", "");
  Store("ARENA", "new");
  EXPECT_EQ(DescriptionFile(), "[E1L2] keep me\r\n[ARENA] new\r\n")
      << "[E1L2] holds no [E1]; both lines with [ARENA] go";
}

TEST_F(MapDescriptions, ASpacesOnlyDescriptionIsStoredButReadsAsNone) {
  Store("ARENA", "   ");
  // Four blanks follow the bracket: the separating one and the three stored.
  EXPECT_EQ(DescriptionFile(), "[ARENA]    \r\n");
  EXPECT_EQ(Lookup("ARENA"), "");
  Store("ARENA", "");
  EXPECT_EQ(DescriptionFile(), "") << "an empty description removes even that line";
}

// A file written on Linux, long lines, and bytes behind an end-of-file mark:
// a rewrite keeps every byte of the lines it keeps.
TEST_F(MapDescriptions, RewritesKeepEveryOtherLineAsItWas) {
  const std::string longLine = "[LONG] " + std::string(300, 'x');
  StoreDescriptions("[A] one\n[ARENA] old\n" + longLine + "\n[B] two\r\nlast without end");
  Store("ARENA", "new");
  // Kept lines keep their own line ends, LF or CR LF. The last line had none and gets CR LF first,
  // or the new description would run on in the same line. The long line of 307 characters must
  // come back uncut.
  EXPECT_EQ(DescriptionFile(),
            "[A] one\n" + longLine + "\n[B] two\r\nlast without end\r\n[ARENA] new\r\n");

  StoreDescriptions(
      "[ARENA] old\r\n[A] one\r\n\x1A"
      "after the mark");
  Store("ARENA", "new");
  EXPECT_EQ(DescriptionFile(),
            "[A] one\r\n[ARENA] new\r\n\x1A"
            "after the mark")
      << "the new line stands in the text, in front of the mark";
}

// A rewrite cut off after deleting the file leaves the descriptions in
// daverave.666 alone; they are found there and put back.
TEST_F(MapDescriptions, AMissingFileComesBackFromItsTemporary) {
  WriteHostFile(machine.HostPath("MAPPER/daverave.666"), "[ARENA] Big arena\r\n");
  EXPECT_EQ(Lookup("ARENA"), " Big arena");
  EXPECT_EQ(DescriptionFile(), "[ARENA] Big arena\r\n");
  EXPECT_FALSE(std::filesystem::exists(machine.HostPath("MAPPER/daverave.666")));

  StoreDescriptions("");
  Run([](Platform& p) { ReplaceLinesWith(p, DescriptionFileName(), "[ARENA]", {}); });
  EXPECT_EQ(DescriptionFile(), "\r\n") << "an empty file becomes one empty line";
}

TEST_F(MapDescriptions, AReadOnlyFileLosesItsMarkOnTheFirstChange) {
  StoreDescriptions("[ARENA] old\r\n");
  MakeReadOnly(machine.HostPath("MAPPER/daverave.dsc"));
  Store("ARENA", "new");
  EXPECT_EQ(DescriptionFile(), "[ARENA] new\r\n");
  EXPECT_TRUE(OwnerWritable(machine.HostPath("MAPPER/daverave.dsc")));
}

TEST_F(MapDescriptions, AReadOnlyMarkOfItsOwnLeavesTheFileChangeable) {
  StoreDescriptions("[ARENA] old\r\n");
  MakeReadOnly(machine.HostPath("MAPPER/daverave.dsc"));
  // Starts as the opposite of the expected answer, so that Changeable can come from the call
  // alone. Asking must not alter the file, which is still read-only afterwards.
  DescriptionsAccess access = DescriptionsAccess::ReadOnly;
  Run([&](Platform& p) { access = CheckDescriptionsAccess(p); });
  EXPECT_EQ(access, DescriptionsAccess::Changeable);
  EXPECT_FALSE(OwnerWritable(machine.HostPath("MAPPER/daverave.dsc")));
}

TEST_F(MapDescriptions, SizeInKilobytes) {
  const struct {
    std::size_t bytes;
    // Whole kilobytes, rounded down but at least 1: 2047 bytes give 1, 40000 / 1024 = 39.06 gives
    // 39, and an empty file gives 1.
    std::uint16_t kilobytes;
  } cases[] = {{0, 1}, {1023, 1}, {1024, 1}, {2047, 1}, {2048, 2}, {40000, 39}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    Map("MAPS/SIZE.MAP", std::string(c.bytes, 'm'));
    std::uint16_t size = 0;
    Run([&](Platform& p) { size = MapSizeKb(p, "C:\\MAPS\\SIZE.MAP"); });
    EXPECT_EQ(size, c.kilobytes);
  }
}

// Another program changes the descriptions file between two browser keys:
// the next map's line shows as it now stands, however the change leaves
// the file's size and times (the lines trade places, the size stays).
struct OutsideChange {
  const char* what;
  bool agedBefore;  // the file was last written long ago
  void (*change)(const std::filesystem::path& file, const std::string& bytes);
};

// Waits for the child, so the change is complete before the next key is handled. The child leaves
// by _exit, which skips the exit handlers and the flushing of buffers it shares by copy with the
// test run. An expectation failing inside work would be recorded in the child and lost.
void RunInAnotherProcess(const std::function<void()>& work) {
  const pid_t child = fork();
  if (child == 0) {
    work();
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
}

// The two entries are the access and the modification time, in that order. The change time can't
// be set this way and moves to the present.
void SetBothTimes(const std::filesystem::path& file, std::time_t seconds, long nanoseconds) {
  const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
  utimensat(AT_FDCWD, file.c_str(), times, 0);
}

// In place with the same size, its times set back to what they were.
void RewriteKeepingTimes(const std::filesystem::path& file, const std::string& bytes) {
  struct stat before {};
  stat(file.c_str(), &before);
  WriteHostFile(file, bytes);
  SetBothTimes(file, before.st_mtim.tv_sec, before.st_mtim.tv_nsec);
}

// A new file of the same size and times renamed over it, as editors save.
void ReplaceKeepingTimes(const std::filesystem::path& file, const std::string& bytes) {
  struct stat before {};
  stat(file.c_str(), &before);
  // Written beside the target, so that the rename stays within one file system. The times are set
  // before the rename, so the file never appears under its final name with new ones.
  const std::filesystem::path saved = file.string() + ".new";
  WriteHostFile(saved, bytes);
  SetBothTimes(saved, before.st_mtim.tv_sec, before.st_mtim.tv_nsec);
  std::filesystem::rename(saved, file);
}

// In place with the same size, at once after the last write: within the
// clock's resolution, the times may not move at all.
void RewriteAtOnce(const std::filesystem::path& file, const std::string& bytes) {
  WriteHostFile(file, bytes);
}

class DescriptionsChangedOutside : public UsermapsTest,
                                   public ::testing::WithParamInterface<OutsideChange> {};

TEST_P(DescriptionsChangedOutside, TheNextKeyShowsTheFileAsItNowStands) {
  const OutsideChange& change = GetParam();
  Map("MAPS/ALPHA.MAP");
  Map("MAPS/BETA.MAP");
  const std::filesystem::path file = machine.HostPath("MAPPER/daverave.dsc");
  StoreDescriptions("[ALPHA] the first map\r\n[BETA] the old text\r\n");
  // An hour back, so the times that the change restores are clearly old ones and not those of a
  // write just made.
  if (change.agedBefore) SetBothTimes(file, std::time(nullptr) - 3600, 0);
  NextShowing();
  Extended(scan::kDown);
  // The first Down passes from the parent entry to ALPHA, the second to BETA. The change is made
  // inside this check, after ALPHA's text was shown and before the second key. The bracket at the
  // end of the searched text opens the size, so the description must end right there.
  Check([&] {
    EXPECT_NE(machine.Row(1).find("the first map ["), std::string::npos) << machine.Row(1);
    RunInAnotherProcess(
        [&] { change.change(file, "[BETA] the new text\r\n[ALPHA] the first map\r\n"); });
  });
  Extended(scan::kDown);
  Check([&] {
    EXPECT_NE(machine.Row(1).find("the new text ["), std::string::npos) << machine.Row(1);
  });
  // The checks above have only been queued so far; they run inside Browse, so what they capture by
  // reference must live until it returns.
  ThenEsc();
  Browse();
}

INSTANTIATE_TEST_SUITE_P(
    Changes, DescriptionsChangedOutside,
    ::testing::Values(OutsideChange{"RewrittenWithItsTimesPutBack", true, RewriteKeepingTimes},
                      OutsideChange{"ReplacedByAFileOfTheSameSizeAndTimes", true,
                                    ReplaceKeepingTimes},
                      OutsideChange{"RewrittenWithinTheClocksResolution", false, RewriteAtOnce}),
    [](const ::testing::TestParamInfo<OutsideChange>& info) { return info.param.what; });

}  // namespace
}  // namespace gk::testing
