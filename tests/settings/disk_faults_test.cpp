/*
 * Checks that saving settings, replacing a configuration line and creating the commit file fail
 * cleanly when the disk is full or read-only. Each case runs on a freshly mounted tmpfs that
 * serves as drive C:. SetUp stores known files there, the test body reads the file at stake and
 * brings on the fault, and only then does the virtual machine run the operation. The run must end
 * with the expected runtime error, the stored content must be unchanged and no partial file may
 * remain.
 */
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/virtual/virtual_platform.h"
#include "settings/commit_file.h"
#include "settings/key_value_file.h"
#include "settings/mapper_settings.h"
#include "settings/session_state.h"
#include "shell/mapper_state.h"
#include "tests/support/host_files.h"

namespace gk {
namespace {

using testing::ReadHostFile;
using testing::WriteHostFile;

enum class Fault { DiskFull, ReadOnly };

struct FaultCase {
  const char* name;
  Fault fault;
  std::function<void(Platform&)> operation;
  const char* file;  // the stored content that must survive, below C:
  // Expected twice: as the result of Run and as the number after "Runtime error" on the screen.
  // The cases pair 101 with a full disk and 5 with a read-only one.
  int code;
  const char* leftover;  // a partial file that must not be left behind
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages,
// instead of the raw bytes of the struct.
void PrintTo(const FaultCase& c, std::ostream* out) {
  *out << c.name;
}

// Drive C: is a small tmpfs of its own, so that the test can fill it or
// make it read-only; CI runs as root, which file modes would not stop.
class DiskFaultTest : public ::testing::TestWithParam<FaultCase> {
 protected:
  void SetUp() override {
    ResetMapperState();
    drive_ = temporary_.Path() / "c";
    std::filesystem::create_directories(drive_);
    // The mount comes before any file is written, because it would hide whatever the directory
    // already held. Mounting needs privileges, so without them the case is skipped.
    if (::mount("tmpfs", drive_.c_str(), "tmpfs", 0, "size=64k") != 0) {
      GTEST_SKIP() << "cannot mount a tmpfs here (" << std::strerror(errno)
                   << "); these faults need a disk that can be filled or made read-only";
    }
    mounted_ = true;
    WriteHostFile(drive_ / "MAPPER/daverave.ini", std::string(kMapperSettingsSize, 'S'));
    std::string config;
    // The 300 lines come to 7090 bytes, so the file spans more than one 4096-byte block and the
    // line to replace sits at its very end.
    for (int i = 0; i < 300; ++i) config += "GorvashMacro#" + std::to_string(i) + " = \"x\"\r\n";
    WriteHostFile(drive_ / "GAME/GORVASH.CFG", config + "PlayerName = \"Ann\"\r\n");
    MapperDirectory.Assign("C:\\MAPPER");
    MapperSettings.PlayerName.Assign("Bren");
  }
  // Runs after a skipped SetUp too, hence the check of mounted_. The drive must be unmounted
  // before temporary_ is destroyed and removes its directory.
  void TearDown() override {
    machine_.reset();
    if (mounted_) ::umount2(drive_.c_str(), MNT_DETACH);
    ResetMapperState();
  }

  void FillDisk() {
    const int fd = ::open((drive_ / "filler").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    const std::vector<char> block(4096, 'f');
    // Writes until the disk takes no more. The filler file stays, so the space remains used up
    // while the operation runs.
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    ::close(fd);
  }
  void MakeReadOnly() {
    // A remount changes the flags of the existing mount and keeps its files, so the content stored
    // by SetUp is still there to compare.
    ASSERT_EQ(::mount("tmpfs", drive_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr), 0)
        << std::strerror(errno);
  }

  TemporaryDirectory temporary_;
  std::filesystem::path drive_;
  bool mounted_ = false;
  std::unique_ptr<VirtualPlatform> machine_;
};

TEST_P(DiskFaultTest, EndsWithTheRuntimeErrorAndKeepsTheStoredContent) {
  const FaultCase& c = GetParam();
  // Read before the fault and the run, as the reference for the comparison at the end.
  const std::string before = ReadHostFile(drive_ / c.file);
  if (c.fault == Fault::DiskFull) FillDisk();
  if (c.fault == Fault::ReadOnly) MakeReadOnly();
  machine_ = std::make_unique<VirtualPlatform>(std::vector<VirtualDrive>{{'C', drive_}});
  EXPECT_EQ(machine_->Run(c.operation), c.code);
  EXPECT_NE(machine_->Dump().find("Runtime error " + std::to_string(c.code)), std::string::npos)
      << machine_->Dump();
  EXPECT_EQ(ReadHostFile(drive_ / c.file), before);
  EXPECT_FALSE(std::filesystem::exists(testing::AnyCase(drive_ / c.leftover)));
}

// The new name differs from the stored "Ann", so a replacement that got through would show up in
// the comparison.
void ReplaceName(Platform& p) {
  ReplaceKeyLine(p, "C:\\GAME\\GORVASH.CFG", "PlayerName", "PlayerName = \"Bren\"");
}

void CreateCommitFile(Platform& p) {
  MapperSettings.GameDirectory.Assign("C:\\GAME");
  EnsureCommitFile(p);
}

// For the commit file, the file at stake and the leftover are the same path: it does not exist
// beforehand, and a failed creation must not leave it behind.
INSTANTIATE_TEST_SUITE_P(
    Cases, DiskFaultTest,
    ::testing::Values(FaultCase{"SettingsSaveOnFullDisk", Fault::DiskFull, SaveMapperSettings,
                                "MAPPER/daverave.ini", 101, "MAPPER/daverave.new"},
                      FaultCase{"SettingsSaveOnReadOnlyDisk", Fault::ReadOnly, SaveMapperSettings,
                                "MAPPER/daverave.ini", 5, "MAPPER/daverave.new"},
                      FaultCase{"LineReplacementOnFullDisk", Fault::DiskFull, ReplaceName,
                                "GAME/GORVASH.CFG", 101, "GAME/GORVASH.666"},
                      FaultCase{"LineReplacementOnReadOnlyDisk", Fault::ReadOnly, ReplaceName,
                                "GAME/GORVASH.CFG", 5, "GAME/GORVASH.666"},
                      FaultCase{"CommitFileCreationOnFullDisk", Fault::DiskFull, CreateCommitFile,
                                "GAME/COMMIT.DAT", 101, "GAME/COMMIT.DAT"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gk
