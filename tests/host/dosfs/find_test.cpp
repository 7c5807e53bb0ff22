/*
 * Searches a drive C: that holds one fixed set of host entries and checks which short names come
 * back, in which order and with which attributes, size and time stamp. The mask and pattern tables
 * each run one search per row through FindNames, while the single tests change the drive further
 * or step through FindFirst and FindNext themselves. In such a search the DosFindData carries the
 * state, so the same object must go from FindFirst to each FindNext. The last test turns from
 * searching to Open and Create, for the two entries that a search leaves out.
 */
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <map>
#include <ostream>

#include "dosfs_fixture.h"

namespace gk::dosfs_test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// One of each kind of entry the search tells apart.
class FindTest : public DosFilesTest {
 protected:
  // Runs before each test on a fresh drive, so a test may add or remove entries without disturbing
  // the others.
  void SetUp() override {
    WriteHostFile(Host("arena.map"), "map");
    WriteHostFile(Host("ro.map"), "read only");
    // Without the owner's write permission the entry is reported as read-only.
    chmod(Host("ro.map").c_str(), 0444);
    WriteHostFile(Host(".hidden.map"), "hidden");
    std::filesystem::create_directory(Host("sub"));
    std::filesystem::create_directory(Host(".cache"));
    WriteHostFile(Host("readme"), "no extension");
    WriteHostFile(Host("toolongext.mapx"), "long extension");
    // The target is relative to the directory of the link, so it resolves to the arena.map beside
    // it.
    std::filesystem::create_symlink("arena.map", Host("link.map"));
    // Neither a FIFO nor a link to nothing is a DOS file.
    mkfifo(Host("pipe.map").c_str(), 0644);
    std::filesystem::create_symlink("nowhere.map", Host("dead.map"));
  }
};

// The names are listed in the order the search must return them.
struct MaskCase {
  std::uint8_t mask;
  std::vector<std::string> names;
};

// Found by GoogleTest through the argument's namespace. The cast matters: a std::uint8_t would be
// streamed as a character.
void PrintTo(const MaskCase& maskCase, std::ostream* out) {
  *out << "mask " << static_cast<int>(maskCase.mask);
}

// FindTest already derives from ::testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class FindMaskTest : public FindTest, public ::testing::WithParamInterface<MaskCase> {};

// ElementsAreArray compares the order too: directories come first, then files, each group sorted
// by short name.
TEST_P(FindMaskTest, NormalFilesAlwaysOthersOnlyWhenAskedFor) {
  EXPECT_THAT(FindNames("*.*", GetParam().mask), ElementsAreArray(GetParam().names));
}

// What mask 0 finds. A link to a file counts as a file, and the read-only file needs no mask bit.
const std::vector<std::string> kNormalFiles = {"ARENA.MAP", "LINK.MAP", "README", "RO.MAP",
                                               "TOOLON~1.MAP"};

INSTANTIATE_TEST_SUITE_P(
    Masks, FindMaskTest,
    ::testing::Values(
        MaskCase{0, kNormalFiles},
        // Read-only, archive and volume label in the mask change nothing.
        MaskCase{attr::kReadOnly | attr::kArchive | attr::kVolumeLabel, kNormalFiles},
        MaskCase{attr::kSystem, kNormalFiles},
        // The volume label alone asks for the label only, and there is none.
        MaskCase{attr::kVolumeLabel, {}},
        MaskCase{attr::kHidden,
                 {"ARENA.MAP", "HIDDEN~1.MAP", "LINK.MAP", "README", "RO.MAP", "TOOLON~1.MAP"}},
        MaskCase{attr::kDirectory,
                 {"SUB", "ARENA.MAP", "LINK.MAP", "README", "RO.MAP", "TOOLON~1.MAP"}},
        MaskCase{attr::kAnyFile,
                 {"CACHE~1", "SUB", "ARENA.MAP", "HIDDEN~1.MAP", "LINK.MAP", "README", "RO.MAP",
                  "TOOLON~1.MAP"}}));

TEST_F(FindTest, ReportsDosAttributes) {
  std::map<std::string, int> attributes;
  // A name the search did not return reads as 0 from the map, so a missing entry fails the
  // comparisons below instead of passing unnoticed.
  for (const DosDirEntry& entry : Find("*.*")) attributes[entry.name] = entry.attributes;
  EXPECT_EQ(attributes["ARENA.MAP"], attr::kArchive);
  EXPECT_EQ(attributes["RO.MAP"], attr::kArchive | attr::kReadOnly);
  EXPECT_EQ(attributes["HIDDEN~1.MAP"], attr::kArchive | attr::kHidden);
  EXPECT_EQ(attributes["SUB"], attr::kDirectory);
  EXPECT_EQ(attributes["CACHE~1"], attr::kDirectory | attr::kHidden);
}

struct PatternCase {
  std::string pattern;
  std::vector<std::string> names;
};

void PrintTo(const PatternCase& patternCase, std::ostream* out) {
  *out << ::testing::PrintToString(patternCase.pattern);
}

class FindPatternTest : public FindTest, public ::testing::WithParamInterface<PatternCase> {};

// Uses the default mask, so hidden entries and directories take part and only the pattern narrows
// the result.
TEST_P(FindPatternTest, MatchesTheShortNames) {
  EXPECT_THAT(FindNames(GetParam().pattern), ElementsAreArray(GetParam().names));
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, FindPatternTest,
    ::testing::Values(
        // The alias of toolongext.mapx ends in .MAP, so it is a map here.
        PatternCase{"*.MAP", {"ARENA.MAP", "HIDDEN~1.MAP", "LINK.MAP", "RO.MAP", "TOOLON~1.MAP"}},
        PatternCase{"*.map", {"ARENA.MAP", "HIDDEN~1.MAP", "LINK.MAP", "RO.MAP", "TOOLON~1.MAP"}},
        PatternCase{"????????.???",
                    {"CACHE~1", "SUB", "ARENA.MAP", "HIDDEN~1.MAP", "LINK.MAP", "README", "RO.MAP",
                     "TOOLON~1.MAP"}},
        PatternCase{"*", {"CACHE~1", "SUB", "README"}},
        PatternCase{"?????.*", {"SUB", "ARENA.MAP", "LINK.MAP", "RO.MAP"}},
        PatternCase{"r*", {"README"}}, PatternCase{"arena.map", {"ARENA.MAP"}},
        PatternCase{"C:\\*.MAP",
                    {"ARENA.MAP", "HIDDEN~1.MAP", "LINK.MAP", "RO.MAP", "TOOLON~1.MAP"}},
        PatternCase{"sub", {"SUB"}}, PatternCase{"pipe.map", {}}, PatternCase{"dead.map", {}}));

TEST_F(FindTest, DotEntriesInSubdirectoriesButNotInTheRoot) {
  WriteHostFile(Host("sub/e1l1.map"), "");
  // The dot entries take their place among the directories by name; a
  // link to a directory is one.
  std::filesystem::create_directory(Host("sub/!old"));
  // Made after !old and before the link, yet the listing goes by name and not by age.
  std::filesystem::create_directory(Host("sub/new"));
  std::filesystem::create_directory_symlink("new", Host("sub/linked"));
  // The character ! sorts before the dot in ASCII, which puts !OLD ahead of the dot entries.
  EXPECT_THAT(FindNames("SUB\\*.*"), ElementsAre("!OLD", ".", "..", "LINKED", "NEW", "E1L1.MAP"));
  // Mask 0 leaves out the dot entries together with the other directories.
  EXPECT_THAT(FindNames("sub/*.*", 0), ElementsAre("E1L1.MAP"));
  EXPECT_THAT(FindNames("SUB\\*.MAP"), ElementsAre("E1L1.MAP"));
  EXPECT_THAT(FindNames("*.*"), ::testing::Not(::testing::Contains(".")));
  EXPECT_THAT(FindNames("C:\\*.*"), ::testing::Not(::testing::Contains("..")));
  ASSERT_EQ(files_.ChangeDirectory("SUB"), kDosOk);
  EXPECT_THAT(FindNames("*.*"), ElementsAre("!OLD", ".", "..", "LINKED", "NEW", "E1L1.MAP"));
}

// A directory that cannot be entered gives path not found, also when the name is that of a file. A
// good directory without a match gives no more files, and asking again after the end repeats that
// answer.
TEST_F(FindTest, MissingDirectoryNoMatchAndEnd) {
  DosFindData data;
  EXPECT_EQ(files_.FindFirst("NODIR\\*.*", attr::kAnyFile, data), kDosPathNotFound);
  EXPECT_EQ(files_.FindFirst("ARENA.MAP\\*.*", attr::kAnyFile, data), kDosPathNotFound);
  EXPECT_EQ(files_.FindFirst("*.ZZZ", attr::kAnyFile, data), kDosNoMoreFiles);
  EXPECT_EQ(files_.FindFirst("Q:\\*.*", attr::kAnyFile, data), kDosPathNotFound);
  ASSERT_EQ(files_.FindFirst("ARENA.MAP", attr::kAnyFile, data), kDosOk);
  EXPECT_EQ(files_.FindNext(data), kDosNoMoreFiles);
  EXPECT_EQ(files_.FindNext(data), kDosNoMoreFiles);
}

TEST_F(FindTest, SizeAndLocalTimeStamp) {
  std::tm local{};
  // tm_year counts from 1900 and tm_mon from 0, so this is 4 March 2021, 05:06:08.
  local.tm_year = 2021 - 1900;
  local.tm_mon = 2;
  local.tm_mday = 4;
  local.tm_hour = 5;
  local.tm_min = 6;
  local.tm_sec = 8;
  // A negative value lets mktime find out whether daylight saving time applies.
  local.tm_isdst = -1;
  const timespec times[2] = {{mktime(&local), 0}, {mktime(&local), 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, Host("arena.map").c_str(), times, 0), 0);
  const std::vector<DosDirEntry> entries = Find("ARENA.MAP");
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].size, 3u);
  // A DOS date holds the years since 1980 above bit 9, then month and day: 2021 gives 41.
  EXPECT_EQ(entries[0].date, (41 << 9) | (3 << 5) | 4);
  // Seconds are kept in steps of two, so 8 is stored as 4.
  EXPECT_EQ(entries[0].time, (5 << 11) | (6 << 5) | 4);
}

// Files made through DOS and straight on the host must both show up. The spaces of the long host
// name are dropped before the alias is formed, which gives NEWFIL~1.
TEST_F(FindTest, NewFilesAppearInTheNextSearch) {
  EXPECT_THAT(FindNames("NEW*.*"), IsEmpty());
  ASSERT_EQ(WriteDos("NEW.MAP", "x"), kDosOk);
  WriteHostFile(Host("new file from the host.map"), "y");
  EXPECT_THAT(FindNames("NEW*.*"), ElementsAre("NEW.MAP", "NEWFIL~1.MAP"));
}

// A search reads each entry when it comes to it: one removed meanwhile is
// passed over, one made meanwhile waits for the next search, and files made
// in the directory during the search leave the rest of it as it was.
TEST_F(FindTest, SearchGoesOnOverTheDirectoryAsItStarted) {
  DosFindData data;
  ASSERT_EQ(files_.FindFirst("*.MAP", attr::kAnyFile, data), kDosOk);
  EXPECT_EQ(data.entry.name, "ARENA.MAP");
  // The search stands at ARENA.MAP, so it has not yet come to this entry and must skip it.
  std::filesystem::remove(Host("ro.map"));
  // All of these match *.MAP, so one that slipped into the running search would show in rest.
  for (int i = 0; i < 100; ++i) ASSERT_EQ(WriteDos("N" + std::to_string(i) + ".MAP", "x"), kDosOk);
  std::vector<std::string> rest;
  while (files_.FindNext(data) == kDosOk) rest.push_back(data.entry.name);
  EXPECT_THAT(rest, ElementsAre("HIDDEN~1.MAP", "LINK.MAP", "TOOLON~1.MAP"));
  // A new search does see them: N9 and N90 to N99, eleven names.
  EXPECT_THAT(FindNames("N9*.MAP"),
              ElementsAre("N9.MAP", "N90.MAP", "N91.MAP", "N92.MAP", "N93.MAP", "N94.MAP",
                          "N95.MAP", "N96.MAP", "N97.MAP", "N98.MAP", "N99.MAP"));
}

// Opening a FIFO for reading on the host can wait for a writer, so the refusal also keeps the call
// from hanging.
TEST_F(FindTest, FifosAndDanglingLinksCannotBeOpened) {
  DosHandle handle = 0;
  EXPECT_EQ(files_.Open("PIPE.MAP", OpenAccess::Read, handle), kDosFileNotFound);
  EXPECT_EQ(files_.Open("DEAD.MAP", OpenAccess::Read, handle), kDosFileNotFound);
  // Nor replaced: the host entry stays what it is.
  EXPECT_EQ(files_.Create("PIPE.MAP", 0, handle), kDosAccessDenied);
  struct stat info {};
  // lstat looks at the entry itself, without following a link.
  ASSERT_EQ(lstat(Host("pipe.map").c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

}  // namespace
}  // namespace gk::dosfs_test
