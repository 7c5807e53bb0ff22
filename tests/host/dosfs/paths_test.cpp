/*
 * Checks how drives are mounted and how DOS paths and host paths are turned into each other. The
 * setting cases only parse text, while the other tests work on a small tree of games and maps
 * below drive C:. HostDosFiles keeps a current drive and a current directory for each drive, so
 * the calls within a test build on one another and their order matters. Tests that need a second
 * drive or a home directory build their own HostDosFiles over the same temporary tree.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "dosfs_fixture.h"

namespace gk::dosfs_test {
namespace {

using ::testing::ElementsAre;

struct SettingCase {
  const char* setting;
  std::vector<std::pair<char, std::string>> drives;  // none: the setting is refused
};

// Converted to a string first, since a plain const char* would be printed with its pointer address
// as well.
void PrintTo(const SettingCase& settingCase, std::ostream* out) {
  *out << ::testing::PrintToString(std::string(settingCase.setting));
}

class DriveSettingTest : public ::testing::TestWithParam<SettingCase> {};

// The two results must agree: a refused setting gives no drives and a problem text, an accepted
// one gives drives and leaves the text empty.
TEST_P(DriveSettingTest, ParsesMountsAndRefusesBadEntries) {
  std::string problem;
  std::vector<std::pair<char, std::string>> drives;
  for (const DriveMount& mount : dosfs::ParseDriveSetting(GetParam().setting, problem)) {
    drives.emplace_back(mount.letter, mount.hostDirectory);
  }
  EXPECT_EQ(drives, GetParam().drives);
  EXPECT_EQ(problem.empty(), !GetParam().drives.empty()) << problem;
}

// C: is the host root unless the setting names it. Drives come out sorted by letter, with the
// letter in upper case, a slash at the end removed and empty entries skipped. One bad entry
// refuses the whole setting: H=/ok;D mounts nothing, not even H:.
INSTANTIATE_TEST_SUITE_P(
    Settings, DriveSettingTest,
    ::testing::Values(
        SettingCase{"", {{'C', "/"}}},
        SettingCase{"D=/mnt/maps;E=/srv/gk", {{'C', "/"}, {'D', "/mnt/maps"}, {'E', "/srv/gk"}}},
        SettingCase{"E=/srv/gk;d=/mnt/maps/;", {{'C', "/"}, {'D', "/mnt/maps"}, {'E', "/srv/gk"}}},
        SettingCase{"C=/home/ann/dos", {{'C', "/home/ann/dos"}}},
        SettingCase{"D=/with space/x;;", {{'C', "/"}, {'D', "/with space/x"}}},
        SettingCase{"D=/first;D=/second", {}}, SettingCase{"H=/ok;D", {}}, SettingCase{"E=", {}},
        SettingCase{"=/x", {}}, SettingCase{"1=/x", {}}, SettingCase{"DD=/x", {}},
        SettingCase{"F=relative", {}}, SettingCase{"G:/x", {}}));

class PathsTest : public DosFilesTest {
 protected:
  // Gorvash Kelbrun has a space and more than eight characters, so DOS reaches it only through its
  // alias GORVAS~1.
  void SetUp() override {
    std::filesystem::create_directories(Host("games/Gorvash Kelbrun"));
    std::filesystem::create_directories(Host("maps/sub"));
    WriteHostFile(Host("games/Gorvash Kelbrun/gk.exe"), "game");
    WriteHostFile(Host("maps/arena.map"), "arena");
    WriteHostFile(Host("maps/sub/deep.map"), "deep");
  }

  // Drive 0 means the current drive, 1 is A: and 3 is C:. EXPECT is used because ASSERT does not
  // compile in a function that returns a value; after a failed call the caller's own comparison
  // still goes on.
  std::string CurrentDirectory(std::uint8_t drive = 0) {
    std::string path = "<error>";
    EXPECT_EQ(files_.GetCurrentDirectory(drive, path), kDosOk);
    return path;
  }
};

// Each step starts from the directory the one before it left, so the steps cannot be reordered.
// The directory is reported in upper case, without drive letter or leading backslash.
TEST_F(PathsTest, CurrentDirectoryWithDotsAndAliases) {
  EXPECT_EQ(CurrentDirectory(), "");
  ASSERT_EQ(files_.ChangeDirectory("maps\\sub"), kDosOk);
  EXPECT_EQ(CurrentDirectory(), "MAPS\\SUB");
  EXPECT_EQ(ReadDos("deep.map"), "deep");
  EXPECT_EQ(ReadDos("..\\arena.map"), "arena");
  ASSERT_EQ(files_.ChangeDirectory(".."), kDosOk);
  EXPECT_EQ(CurrentDirectory(), "MAPS");
  ASSERT_EQ(files_.ChangeDirectory("\\games\\gorvas~1"), kDosOk);
  EXPECT_EQ(CurrentDirectory(), "GAMES\\GORVAS~1");
  // A host name that DOS cuts is no way in.
  EXPECT_EQ(files_.ChangeDirectory("\\GAMES\\GORVASH KELBRUN"), kDosPathNotFound);
  // ".." at the root stays at the root.
  ASSERT_EQ(files_.ChangeDirectory("\\..\\..\\maps"), kDosOk);
  EXPECT_EQ(CurrentDirectory(), "MAPS");
  EXPECT_EQ(ReadDos("C:\\..\\MAPS\\ARENA.MAP"), "arena");
  // The current directory is MAPS and the path is relative, so this looks for MAPS\MAPS, which
  // does not exist. The backslash at the end is not the reason, as the next line shows.
  ASSERT_EQ(files_.ChangeDirectory("MAPS\\"), kDosPathNotFound);
  ASSERT_EQ(files_.ChangeDirectory("SUB\\"), kDosOk);
  EXPECT_EQ(CurrentDirectory(), "MAPS\\SUB");
  ASSERT_EQ(files_.ChangeDirectory("C:\\"), kDosOk);
  EXPECT_EQ(CurrentDirectory(), "");
}

TEST_F(PathsTest, EachDriveHasItsOwnCurrentDirectory) {
  TemporaryDirectory other;
  std::filesystem::create_directory(other.Path() / "Levels");
  WriteHostFile(other.Path() / "Levels/e1l1.map", "level");
  HostDosFiles files({{'C', root_.Path()}, {'D', other.Path()}});
  // Drive numbers start at 0 here, so 2 is C:, while GetCurrentDirectory counts from 1 and calls
  // the same drive 3.
  EXPECT_EQ(files.GetCurrentDrive(), 2);
  ASSERT_EQ(files.ChangeDirectory("MAPS"), kDosOk);
  ASSERT_EQ(files.ChangeDirectory("D:LEVELS"), kDosOk);
  EXPECT_EQ(files.GetCurrentDrive(), 2);  // changing D:'s directory leaves C: current
  std::string path;
  ASSERT_EQ(files.GetCurrentDirectory(3, path), kDosOk);
  EXPECT_EQ(path, "MAPS");
  ASSERT_EQ(files.GetCurrentDirectory(4, path), kDosOk);
  EXPECT_EQ(path, "LEVELS");
  DosHandle handle = 0;
  // Without a backslash after the colon the name is relative to the current directory of D:, which
  // is LEVELS, though C: is the current drive.
  ASSERT_EQ(files.Open("D:E1L1.MAP", OpenAccess::Read, handle), kDosOk);
  EXPECT_EQ(files.Close(handle), kDosOk);

  EXPECT_EQ(files.SetCurrentDrive(3), 4);  // the last drive is D:
  EXPECT_EQ(files.GetCurrentDrive(), 3);
  ASSERT_EQ(files.GetCurrentDirectory(0, path), kDosOk);
  EXPECT_EQ(path, "LEVELS");
  // With D: current, the bare name now leads to the same file.
  ASSERT_EQ(files.Open("E1L1.MAP", OpenAccess::Read, handle), kDosOk);
  EXPECT_EQ(files.Close(handle), kDosOk);

  // The answer is the same as after a successful change, so a caller must ask for the current
  // drive to learn whether it changed.
  EXPECT_EQ(files.SetCurrentDrive(5), 4);  // F: is not mounted
  EXPECT_EQ(files.GetCurrentDrive(), 3);
  EXPECT_EQ(files.GetCurrentDirectory(6, path), kDosInvalidDrive);
  // 27 lies past Z:, which is 26.
  EXPECT_EQ(files.GetCurrentDirectory(27, path), kDosInvalidDrive);
  EXPECT_EQ(files.ChangeDirectory("F:\\"), kDosPathNotFound);
}

// Six directories of eight characters: 53 characters below the root.
std::string DeepDirectory() {
  return "C:\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE\\FFFFFFFF";
}

TEST_F(PathsTest, DirectoriesLongerThanDosAllowsAreRefused) {
  // Grows by one name per turn and ends as the host path of DeepDirectory, which is used again
  // further down.
  std::string host = root_.Path();
  for (const char letter : std::string("ABCDEF")) {
    host.append("/").append(8, letter);
    std::filesystem::create_directory(host);
  }
  // 53 + 1 + 9 = 63 characters: the longest directory DOS keeps.
  ASSERT_EQ(files_.MakeDirectory(DeepDirectory() + "\\GGGGGGG.H"), kDosOk);
  ASSERT_EQ(files_.ChangeDirectory(DeepDirectory() + "\\GGGGGGG.H"), kDosOk);
  EXPECT_EQ(CurrentDirectory().size(), 63u);
  ASSERT_EQ(WriteDos("ABCDEFGH.IJK", "deepest"), kDosOk);
  // The longest path that fits: 3 for C:\, 63 for the directory, a backslash and 12 for the file
  // name make 79 characters.
  EXPECT_EQ(ReadDos(DeepDirectory() + "\\GGGGGGG.H\\ABCDEFGH.IJK"), "deepest");
  // One more character is refused, whether made here or on the host.
  EXPECT_EQ(files_.MakeDirectory(DeepDirectory() + "\\GGGGGGGG.H"), kDosPathNotFound);
  std::filesystem::create_directory(host + "/GGGGGGGG.H");
  WriteHostFile(host + "/GGGGGGGG.H/x.map", "");
  EXPECT_EQ(files_.ChangeDirectory(DeepDirectory() + "\\GGGGGGGG.H"), kDosPathNotFound);
  DosHandle handle = 0;
  // The whole path has only 73 characters, so it is the 64 characters of its directory that refuse
  // it.
  EXPECT_EQ(files_.Open(DeepDirectory() + "\\GGGGGGGG.H\\X.MAP", OpenAccess::Read, handle),
            kDosPathNotFound);
  // The refused change has left the current directory as it was.
  EXPECT_EQ(CurrentDirectory().size(), 63u);
}

TEST_F(PathsTest, PathsLongerThan79CharactersAreRefused) {
  std::string path = "MAPS\\ARENA.MAP";
  while (path.size() < 79) path = ".\\" + path;
  // The path starts with 14 characters and grows by two, so the loop ends at 80 and one character
  // is cut from the front.
  path = path.substr(path.size() - 79);
  // The cut leaves a backslash in front. Turned into a dot, it makes the path begin with ..\,
  // which stays at the root and still leads to the file.
  if (path.front() == '\\') path.front() = '.';
  ASSERT_EQ(path.size(), 79u);
  EXPECT_EQ(ReadDos(path), "arena");
  DosHandle handle = 0;
  EXPECT_EQ(files_.Open("." + path, OpenAccess::Read, handle), kDosPathNotFound);
  DosFindData data;
  // The limit holds for search patterns too: this one names no directory, yet the answer is path
  // not found and not no more files.
  EXPECT_EQ(files_.FindFirst(std::string(80, '?'), attr::kAnyFile, data), kDosPathNotFound);
}

// HostPath gives the names as they are spelled on the host and has no value for a missing file.
// DosPathOf resolves dots first and answers with an empty string for a relative path or one
// outside the mounted directory.
TEST_F(PathsTest, HostPathAndDosPathOfEachOther) {
  const std::string game = Host("games/Gorvash Kelbrun/gk.exe");
  EXPECT_EQ(files_.DosPathOf(game), "C:\\GAMES\\GORVAS~1\\GK.EXE");
  EXPECT_EQ(files_.HostPath("c:\\games\\gorvas~1\\GK.EXE"), game);
  EXPECT_EQ(files_.HostPath("C:\\"), root_.Path().string());
  EXPECT_EQ(files_.HostPath("C:\\GAMES\\NOSUCH.EXE"), std::nullopt);
  EXPECT_EQ(files_.DosPathOf(root_.Path().string()), "C:\\");
  EXPECT_EQ(files_.DosPathOf(root_.Path().string() + "/maps/../games/./Gorvash Kelbrun"),
            "C:\\GAMES\\GORVAS~1");
  // A missing last name: the name it would get; a missing directory: none.
  EXPECT_EQ(files_.DosPathOf(Host("games/nosuch.exe")), "C:\\GAMES\\NOSUCH.EXE");
  // The alias is worked out for a name that is not there yet: the spaces go, six letters stay and
  // ~1 is added.
  EXPECT_EQ(files_.DosPathOf(Host("games/No Such Dir")), "C:\\GAMES\\NOSUCH~1");
  EXPECT_EQ(files_.DosPathOf(Host("games/nosuch/gk.exe")), "");
  EXPECT_EQ(files_.DosPathOf("games/gk.exe"), "");
  EXPECT_EQ(files_.DosPathOf("/"), "");
}

TEST_F(PathsTest, HostPathsFromTheHomeAndLongNames) {
  // The third argument is the directory that ~ stands for in host paths.
  HostDosFiles files({{'C', root_.Path()}}, 'C', Host("games"));
  EXPECT_EQ(files.DosPathOf("~/Gorvash Kelbrun/gk.exe"), "C:\\GAMES\\GORVAS~1\\GK.EXE");
  EXPECT_EQ(HostDosFiles({{'C', root_.Path()}}).DosPathOf("~/Gorvash Kelbrun"), "") << "no home";

  EXPECT_EQ(files.MakeHostDirectory("~/New Maps"), kDosOk);
  EXPECT_TRUE(std::filesystem::is_directory(Host("games/New Maps")));
  EXPECT_EQ(files.DosPathOf("~/New Maps"), "C:\\GAMES\\NEWMAP~1");
  // Only the last directory of the path is made; a missing parent is an error.
  EXPECT_EQ(files.MakeHostDirectory("~/No Such/New Maps"), kDosPathNotFound);
  EXPECT_EQ(files.MakeHostDirectory("~/New Maps"), kDosAccessDenied) << "it exists";

  // The host name is returned only where the DOS name is an alias for it. A name that DOS lists
  // unchanged, a missing entry and the root all give an empty string.
  EXPECT_EQ(files.LongNameOf("C:\\GAMES\\GORVAS~1"), "Gorvash Kelbrun");
  EXPECT_EQ(files.LongNameOf("c:\\games\\newmap~1"), "New Maps");
  EXPECT_EQ(files.LongNameOf("C:\\MAPS\\ARENA.MAP"), "") << "listed under its own name";
  EXPECT_EQ(files.LongNameOf("C:\\MAPS\\NOSUCH~1.MAP"), "");
  EXPECT_EQ(files.LongNameOf("C:\\"), "");
}

TEST_F(PathsTest, DosPathOfTakesTheDriveClosestToTheFile) {
  // The maps directory can be reached through both drives, and the deeper mount must win.
  HostDosFiles files({{'C', "/"}, {'D', Host("maps")}});
  EXPECT_EQ(files.DosPathOf(Host("maps/sub/deep.map")), "D:\\SUB\\DEEP.MAP");
  const std::string game = Host("games/Gorvash Kelbrun/gk.exe");
  const std::string dosPath = files.DosPathOf(game);
  // C: is the host root, so the path contains the temporary directory's own aliases. These differ
  // from run to run, and only the two ends can be compared.
  EXPECT_THAT(dosPath, ::testing::StartsWith("C:\\"));
  EXPECT_THAT(dosPath, ::testing::EndsWith("\\GAMES\\GORVAS~1\\GK.EXE"));
  // Compared in resolved form, so the test also holds where the temporary directory lies behind a
  // link.
  EXPECT_EQ(files.HostPath(dosPath), std::filesystem::weakly_canonical(game).string());
  ASSERT_EQ(files.Drives().size(), 2u);
  EXPECT_EQ(files.Drives()[1].letter, 'D');
  EXPECT_EQ(files.Drives()[1].hostDirectory, Host("maps"));
}

TEST_F(PathsTest, MakeDirectoryKeepsTheNameAsWritten) {
  ASSERT_EQ(files_.MakeDirectory("maps\\Old"), kDosOk);
  // The host keeps the mixed case of Old, which sorts before the lower-case names.
  EXPECT_THAT(HostNames(Host("maps")), ElementsAre("Old", "arena.map", "sub"));
  ASSERT_EQ(files_.ChangeDirectory("MAPS\\OLD"), kDosOk);
  EXPECT_EQ(CurrentDirectory(), "MAPS\\OLD");
  // An existing directory gives access denied, the same answer MakeHostDirectory gives.
  EXPECT_EQ(files_.MakeDirectory("C:\\MAPS\\SUB"), kDosAccessDenied);
}

}  // namespace
}  // namespace gk::dosfs_test
