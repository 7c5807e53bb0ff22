/*
 * Runs the DOS path helpers inside a VirtualPlatform and checks both their answers and the side
 * effects they leave. Tests prepare files through host paths, call the helpers with DOS paths
 * inside machine.Run, then read the host files back. Run returns an empty optional when its body
 * finishes and the exit code when a runtime error stops it, so fatal cases are checked by number.
 * DirectoryExists is not a pure query: it changes the current drive and directory, so the calls in
 * its tests build on each other and their order matters.
 */
#include "settings/files/file_helpers.h"

#include <gtest/gtest.h>

#include "platform/virtual/virtual_platform.h"
#include "settings/files/current_directory.h"
#include "tests/support/host_files.h"

namespace gk {
namespace {

using testing::MakeReadOnly;
using testing::ReadHostFile;
using testing::WriteHostFile;

// Each test gets a fresh machine with a writable file, a read-only file and a subdirectory, the
// three kinds of entry that the helpers must tell apart.
class FileHelpersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteHostFile(machine.HostPath("GAME/GK.EXE"), "game");
    WriteHostFile(machine.HostPath("GAME/LOCKED.CFG"), "locked");
    MakeReadOnly(machine.HostPath("GAME/LOCKED.CFG"));
    std::filesystem::create_directories(machine.HostPath("GAME/MAPS"));
  }
  VirtualPlatform machine;
};

TEST_F(FileHelpersTest, FileExistsOnlyForFiles) {
  const struct {
    const char* path;
    bool exists;
  } cases[] = {
      {"C:\\GAME\\GK.EXE", true},
      {"c:\\game\\gk.exe", true},
      {"C:\\GAME\\LOCKED.CFG", true},
      {"C:\\GAME\\MAPS", false},
      {"C:\\GAME", false},
      {"", false},
      {"C:\\GAME\\NONE.EXE", false},
      {"C:\\NOWHERE\\GK.EXE", false},
  };
  machine.Run([&](Platform& p) {
    for (const auto& c : cases) EXPECT_EQ(FileExists(p, c.path), c.exists) << c.path;
  });
}

// Openable is stricter than existing: the read-only LOCKED.CFG passes FileExists but fails here.
TEST_F(FileHelpersTest, FileOpenableNeedsAWritableFile) {
  machine.Run([&](Platform& p) {
    EXPECT_TRUE(FileOpenable(p, "C:\\GAME\\GK.EXE"));
    EXPECT_FALSE(FileOpenable(p, "C:\\GAME\\LOCKED.CFG"));
    EXPECT_FALSE(FileOpenable(p, "C:\\GAME\\NONE.EXE"));
  });
}

TEST_F(FileHelpersTest, DirectoryExistsMakesTheDirectoryCurrent) {
  machine.Run([&](Platform& p) {
    EXPECT_TRUE(DirectoryExists(p, "C:\\GAME\\MAPS\\"));
    EXPECT_EQ(CurrentDirectoryPath(p), "C:\\GAME\\MAPS");
    // A failed check must leave the directory reached by the last successful one, so MAPS is still
    // current afterwards.
    EXPECT_FALSE(DirectoryExists(p, "C:\\GAME\\GONE"));
    EXPECT_EQ(CurrentDirectoryPath(p), "C:\\GAME\\MAPS");
    EXPECT_FALSE(DirectoryExists(p, "C:\\GAME\\GK.EXE"));
    // An empty path, or a single backslash, changes nothing and exists.
    EXPECT_TRUE(DirectoryExists(p, ""));
    EXPECT_TRUE(DirectoryExists(p, "\\"));
    EXPECT_EQ(CurrentDirectoryPath(p), "C:\\GAME\\MAPS");
    // A drive's root only selects the drive; its current directory stays.
    EXPECT_TRUE(DirectoryExists(p, "C:\\"));
    EXPECT_EQ(CurrentDirectoryPath(p), "C:\\GAME\\MAPS");
    EXPECT_FALSE(DirectoryExists(p, "Q:\\"));
    // DOS counts drives from 0 for A, so 2 is C: the failed switch to Q has not moved the current
    // drive.
    EXPECT_EQ(p.files.GetCurrentDrive(), 2);
  });
}

TEST(DirectoryExistsOnDrives, PathWithDriveLetterSelectsThatDrive) {
  TemporaryDirectory second;
  std::filesystem::create_directories(second.Path() / "MAPS");
  VirtualPlatform machine({VirtualDrive{'D', second.Path()}});
  std::filesystem::create_directories(machine.HostPath("ELSE"));
  machine.Run([&](Platform& p) {
    // Makes ELSE current on C before the switch to D. DOS keeps one current directory per drive,
    // and the last check below relies on C still remembering this one.
    EXPECT_TRUE(DirectoryExists(p, "C:\\ELSE"));
    EXPECT_TRUE(DirectoryExists(p, "D:\\MAPS"));
    EXPECT_EQ(CurrentDirectoryPath(p), "D:\\MAPS");
    EXPECT_TRUE(DirectoryExists(p, "C:"));
    EXPECT_EQ(p.files.GetCurrentDrive(), 2);
    EXPECT_TRUE(DirectoryExists(p, "D:"));
    EXPECT_EQ(CurrentDirectoryPath(p), "D:\\MAPS");
    // The root of another drive selects that drive and keeps its directory.
    EXPECT_TRUE(DirectoryExists(p, "C:\\"));
    EXPECT_EQ(CurrentDirectoryPath(p), "C:\\ELSE");
  });
}

TEST_F(FileHelpersTest, CopyFileCopiesEveryByteOfAReadOnlySource) {
  std::string content;
  // Steps of 7 narrowed to a char run through all 256 byte values before repeating, so zero bytes,
  // line ends and the 0x1A mark are all in the data; a copy in text mode would show up.
  for (int i = 0; i < 5000; ++i) content += static_cast<char>(i * 7);
  WriteHostFile(machine.HostPath("GAME/BIG.MAP"), content);
  MakeReadOnly(machine.HostPath("GAME/BIG.MAP"));
  // The target starts at 9000 bytes, longer than the 5000-byte source, so a copy that failed to
  // truncate it would leave a tail of x.
  WriteHostFile(machine.HostPath("GAME/COPY.MAP"), std::string(9000, 'x'));
  const auto code =
      machine.Run([&](Platform& p) { CopyFile(p, "C:\\GAME\\BIG.MAP", "C:\\GAME\\COPY.MAP"); });
  EXPECT_FALSE(code.has_value());
  EXPECT_EQ(ReadHostFile(machine.HostPath("GAME/COPY.MAP")), content);
}

TEST_F(FileHelpersTest, CopyFileFromAMissingSourceIsFatal) {
  const auto code =
      machine.Run([&](Platform& p) { CopyFile(p, "C:\\GAME\\NONE.MAP", "C:\\GAME\\COPY.MAP"); });
  // DOS error 2 is file not found; it becomes both the exit code and the number in the message on
  // the screen.
  EXPECT_EQ(code, 2);
  EXPECT_NE(machine.Dump().find("Runtime error 2"), std::string::npos);
}

TEST_F(FileHelpersTest, DeleteFileIfExists) {
  const auto code = machine.Run([&](Platform& p) {
    DeleteFileIfExists(p, "C:\\GAME\\GK.EXE");
    DeleteFileIfExists(p, "C:\\GAME\\NONE.EXE");
    // A directory does not count as an existing file, so this call must neither remove MAPS nor
    // stop the program.
    DeleteFileIfExists(p, "C:\\GAME\\MAPS");
  });
  EXPECT_FALSE(code.has_value());
  EXPECT_FALSE(std::filesystem::exists(machine.HostPath("GAME/GK.EXE")));
  EXPECT_TRUE(std::filesystem::is_directory(machine.HostPath("GAME/MAPS")));
}

TEST_F(FileHelpersTest, DeletingAReadOnlyFileIsFatal) {
  const auto code =
      machine.Run([&](Platform& p) { DeleteFileIfExists(p, "C:\\GAME\\LOCKED.CFG"); });
  // DOS error 5 is access denied. Unlike a missing file, a file that exists but cannot be deleted
  // stops the program.
  EXPECT_EQ(code, 5);
  EXPECT_TRUE(std::filesystem::exists(machine.HostPath("GAME/LOCKED.CFG")));
}

}  // namespace
}  // namespace gk
