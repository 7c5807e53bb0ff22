/*
 * Fills up, starves of inodes or write-protects a real tmpfs and checks which DOS error
 * HostDosFiles reports for each host failure. Every test calls Mount first, so the tmpfs already
 * covers the drive's directory when files_ is first used. TearDown takes the mount off again
 * before disk_ is destroyed.
 */
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "dosfs_fixture.h"

namespace gk::dosfs_test {
namespace {

// Drive C: on a small tmpfs of its own; skipped where mounting is not
// allowed (no root, or a container without the right).
class SmallDiskTest : public ::testing::Test {
 protected:
  void Mount(const char* options) {
    if (mount("gk-dosfs", disk_.Path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options) != 0) {
      GTEST_SKIP() << "cannot mount a small tmpfs here: " << std::strerror(errno);
    }
    mounted_ = true;
  }
  void TearDown() override {
    // MNT_DETACH lets go even if a failed assertion left a handle open on the disk, where a plain
    // unmount would report it busy.
    if (mounted_) umount2(disk_.Path().c_str(), MNT_DETACH);
  }

  TemporaryDirectory disk_;
  bool mounted_ = false;
  // Declared after disk_, because members are initialised in order of declaration and this one
  // reads disk_.Path().
  HostDosFiles files_{{{'C', disk_.Path()}}};
};

TEST_F(SmallDiskTest, WritingOntoAFullDiskIsADiskWriteError) {
  Mount("size=64k");
  DosHandle handle = 0;
  ASSERT_EQ(files_.Create("BIG.DAT", 0, handle), kDosOk);
  const std::vector<char> block(16 * 1024, 'x');
  std::uint32_t done = 0;
  std::uint32_t written = 0;
  DosError error = kDosOk;
  // Sixteen blocks of 16 KiB make 256 KiB, four times the disk, so the loop has to end with an
  // error. The failing call's done is added too, so written also counts a partly stored block.
  for (int i = 0; i < 16 && error == kDosOk; ++i) {
    error = files_.Write(handle, block.data(), static_cast<std::uint32_t>(block.size()), done);
    written += done;
  }
  EXPECT_EQ(error, kDosDiskWriteError);
  EXPECT_LT(done, block.size());  // the block that did not fit whole
  EXPECT_EQ(files_.Close(handle), kDosOk);
  DosFindData data;
  ASSERT_EQ(files_.FindFirst("BIG.DAT", attr::kAnyFile, data), kDosOk);
  EXPECT_EQ(data.entry.size, written);
}

TEST_F(SmallDiskTest, NoRoomForAnotherFileIsADiskWriteError) {
  Mount("size=64k,nr_inodes=3");
  DosHandle handle = 0;
  DosError error = kDosOk;
  // Each new file is closed at once, so the error comes from the missing inodes and not from open
  // handles. The root directory takes one of the three inodes.
  for (int i = 0; i < 8 && error == kDosOk; ++i) {
    error = files_.Create("FILE" + std::to_string(i) + ".DAT", 0, handle);
    if (error == kDosOk) {
      EXPECT_EQ(files_.Close(handle), kDosOk);
    }
  }
  EXPECT_EQ(error, kDosDiskWriteError);
  EXPECT_EQ(files_.MakeDirectory("SUB"), kDosDiskWriteError);
}

TEST_F(SmallDiskTest, WriteProtectedDiskRefusesChangesButReads) {
  Mount("size=64k");
  // The file has to be there before the remount below, after which the host refuses writes as
  // well.
  WriteHostFile(disk_.Path() / "MAP.DAT", "map");
  ASSERT_EQ(mount("gk-dosfs", disk_.Path().c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr), 0)
      << std::strerror(errno);
  DosHandle handle = 0;
  EXPECT_EQ(files_.Create("NEW.DAT", 0, handle), kDosAccessDenied);
  EXPECT_EQ(files_.Open("MAP.DAT", OpenAccess::Write, handle), kDosAccessDenied);
  EXPECT_EQ(files_.Delete("MAP.DAT"), kDosAccessDenied);
  EXPECT_EQ(files_.Rename("MAP.DAT", "OLD.DAT"), kDosAccessDenied);
  EXPECT_EQ(files_.MakeDirectory("SUB"), kDosAccessDenied);
  EXPECT_EQ(files_.SetAttributes("MAP.DAT", attr::kReadOnly), kDosAccessDenied);
  ASSERT_EQ(files_.Open("MAP.DAT", OpenAccess::Read, handle), kDosOk);
  EXPECT_EQ(files_.Close(handle), kDosOk);
}

}  // namespace
}  // namespace gk::dosfs_test
