/*
 * Checks how single lines of a "key = value" text file are read and rewritten, using tables of
 * file contents run against a VirtualPlatform. Reading takes the value from the last matching
 * line, while replacing changes only the first match, so the two disagree on files with a repeated
 * key. Both look for the key in just the first 255 characters of a line and stop at the 0x1A
 * end-of-file mark. A rewrite goes through a temporary file with extension 666, which must be gone
 * once the call returns.
 */
#include "settings/key_value_file.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/virtual/virtual_platform.h"
#include "settings/files/file_helpers.h"
#include "tests/support/host_files.h"

namespace gk {
namespace {

using testing::InodeOf;
using testing::MakeReadOnly;
using testing::OwnerWritable;
using testing::ReadHostFile;
using testing::WriteHostFile;

// Longer than the 255 characters that are searched, so text placed behind it lies out of reach.
const std::string kLong300(300, 'L');

// One file content, the key to look up and the value expected. Keys here include the " = " part,
// because the length of the key decides where the value starts.
struct ReadCase {
  const char* name;
  std::string content;
  std::string key;
  std::string value;
};

void PrintTo(const ReadCase& c, std::ostream* out) {
  *out << c.name;
}

class ReadKeyValueTest : public ::testing::TestWithParam<ReadCase> {};

// The file is written as raw host bytes, so the line ends and end-of-file marks in the table reach
// the reader unchanged.
TEST_P(ReadKeyValueTest, ReadsTheValueOfTheLastMatchingLine) {
  VirtualPlatform machine;
  WriteHostFile(machine.HostPath("GAME/TEST.CFG"), GetParam().content);
  std::string value;
  machine.Run([&](Platform& p) { value = ReadKeyValue(p, "C:\\GAME\\TEST.CFG", GetParam().key); });
  EXPECT_EQ(value, GetParam().value);
}

// The value starts at the key's length counted from the line start, not from where the key was
// found. In the indented case the 13-character key cuts "  PlayerName " off the line and leaves "=
// "Ann"" with the equals sign. In the long line, 255 characters less the 4 of "K = " leave 251.
// Literals are split behind \x1a because a following A or 9 would be read as another hex digit.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadKeyValueTest,
    ::testing::Values(
        ReadCase{"TrailingSpacesGo", "SOCKETNUMBER = 0x8849  \r\n", "SOCKETNUMBER = ", "0x8849"},
        ReadCase{"LastLineWins", "NUMPLAYERS = 2\r\nNUMPLAYERS = 4\r\n", "NUMPLAYERS = ", "4"},
        ReadCase{"ValueTakenBehindKeyLengthNotBehindKey", "  PlayerName = \"Ann\"\r\n",
                 "PlayerName = ", "= \"Ann\""},
        ReadCase{"CaseSignificant", "playername = \"Ann\"\r\n", "PlayerName = ", ""},
        ReadCase{"NoMatchingLine", "COMMTYPE = 3\r\n", "NUMPLAYERS = ", ""},
        ReadCase{"EmptyKeyMatchesNothing", "COMMTYPE = 3\r\n", "", ""},
        ReadCase{"EmptyValue", "PAUSE = \r\n", "PAUSE = ", ""},
        ReadCase{"LastLineWithoutLineEnd", "A = 1\r\nA = 2", "A = ", "2"},
        ReadCase{"LoneCarriageReturnEndsLine", "A = 1\rA = 2\r", "A = ", "2"},
        ReadCase{"LoneLineFeedEndsLine", "A = 1\nB = 2\n", "A = ", "1"},
        ReadCase{"NothingBehindEndOfFileMark",
                 "A = 1\r\n\x1a"
                 "A = 2\r\n",
                 "A = ", "1"},
        ReadCase{"EndOfFileMarkInsideLine",
                 "A = 1\x1a"
                 "9\r\n",
                 "A = ", "1"},
        ReadCase{"OnlyFirst255CharactersLookedAt", "K = " + kLong300 + "\r\n",
                 "K = ", std::string(251, 'L')},
        ReadCase{"KeyBeyondCharacter255NotFound", kLong300 + "K = 1\r\n", "K = ", ""},
        ReadCase{"EmptyFile", "", "A = ", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadKeyValue, MissingFileReadsAsEmpty) {
  VirtualPlatform machine;
  // Starts non-empty, so the empty result below must come from the call and not from an untouched
  // variable.
  std::string value = "x";
  const auto code = machine.Run(
      [&](Platform& p) { value = ReadKeyValue(p, "C:\\NOWHERE\\GORVASH.CFG", "PlayerName = "); });
  EXPECT_FALSE(code.has_value());
  EXPECT_EQ(value, "");
}

// One file content, the key to search for, and the whole file expected after the rewrite, so
// changes to other lines are caught too.
struct ReplaceCase {
  const char* name;
  std::string content;
  std::string key;
  std::string expected;  // the new line is "NEW"
};

void PrintTo(const ReplaceCase& c, std::ostream* out) {
  *out << c.name;
}

class ReplaceKeyLineTest : public ::testing::TestWithParam<ReplaceCase> {};

// Each case compares the complete file, then checks that the temporary COMMIT.666 was renamed away
// and not left beside it.
TEST_P(ReplaceKeyLineTest, ReplacesTheFirstMatchingLineAndPassesTheRestThrough) {
  VirtualPlatform machine;
  WriteHostFile(machine.HostPath("GAME/COMMIT.DAT"), GetParam().content);
  const auto code = machine.Run(
      [&](Platform& p) { ReplaceKeyLine(p, "C:\\GAME\\COMMIT.DAT", GetParam().key, "NEW"); });
  EXPECT_FALSE(code.has_value());
  EXPECT_EQ(ReadHostFile(machine.HostPath("GAME/COMMIT.DAT")), GetParam().expected);
  EXPECT_FALSE(std::filesystem::exists(machine.HostPath("GAME/COMMIT.666")));
}

// A replaced line keeps its own line end; a last line without one takes the end of the line before
// it, or CR LF if there is none, as the empty file shows. The 255-character limit applies to the
// search only: longer lines are copied or replaced whole. The content with a zero byte needs an
// explicit length, since the literal would otherwise stop there: 22 bytes go in and 20 come out,
// as "NEW" is two shorter than "K = 1".
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceKeyLineTest,
    ::testing::Values(
        ReplaceCase{"CommentNamingKeyWithoutEqualsStays",
                    "; NUMPLAYERS\r\nNUMPLAYERS = 2\r\nPAUSE = 0\r\n",
                    "NUMPLAYERS =", "; NUMPLAYERS\r\nNEW\r\nPAUSE = 0\r\n"},
        ReplaceCase{"KeyWithoutEqualsHitsCommentFirst",
                    "; SOCKETNUMBER in decimal\r\nSOCKETNUMBER = 34889\r\n", "SOCKETNUMBER",
                    "NEW\r\nSOCKETNUMBER = 34889\r\n"},
        ReplaceCase{"OnlyFirstOfTwo", "K = 1\r\nK = 2\r\n", "K =", "NEW\r\nK = 2\r\n"},
        ReplaceCase{"NoMatchLeavesContent", "A = 1\r\nB = 2\r\n", "C =", "A = 1\r\nB = 2\r\n"},
        ReplaceCase{"EmptyKeyReplacesNothing", "A = 1\r\n", "", "A = 1\r\n"},
        ReplaceCase{"LineFeedOnlyFileStaysOne", "a = 0\nK = 1\nb = 2\n",
                    "K =", "a = 0\nNEW\nb = 2\n"},
        ReplaceCase{"CarriageReturnEndKept", "K = 1\rb", "K =", "NEW\rb"},
        ReplaceCase{"LastLineTakesTheLineEndBeforeIt", "a\nK = 1", "K =", "a\nNEW\n"},
        ReplaceCase{"EveryLineKeepsItsOwnEnd", "a\r\nb\rc\nK = 1\r\nd\n\re",
                    "K =", "a\r\nb\rc\nNEW\r\nd\n\re"},
        ReplaceCase{"LastLineWithoutEndStaysSo", "K = 1\r\nlast", "K =", "NEW\r\nlast"},
        ReplaceCase{"ReplacedLastLineGetsLineEnd", "a\r\nK = 1", "K =", "a\r\nNEW\r\n"},
        ReplaceCase{"EverythingBehindEndOfFileMarkKept",
                    std::string("K = 1\r\n\x1a\0binary\r\nK = 2", 22),
                    "K =", std::string("NEW\r\n\x1a\0binary\r\nK = 2", 20)},
        ReplaceCase{"EndOfFileMarkInsideLineKept", "a = 1\x1azz\r\n", "zz", "a = 1\x1azz\r\n"},
        ReplaceCase{"LongLinePassesWhole", kLong300 + "\r\nK = 1\r\n",
                    "K =", kLong300 + "\r\nNEW\r\n"},
        ReplaceCase{"LongMatchingLineReplacedWhole", "K = " + kLong300 + "\r\nz\r\n",
                    "K =", "NEW\r\nz\r\n"},
        ReplaceCase{"KeyBeyondCharacter255NotMatched", kLong300 + "K = 1\r\nK = 2\r\n",
                    "K =", kLong300 + "K = 1\r\nNEW\r\n"},
        ReplaceCase{"LineLongerThanBuffersPassesWhole", std::string(10000, 'x') + "\nK = 1\n",
                    "K =", std::string(10000, 'x') + "\nNEW\n"},
        ReplaceCase{"EmptyFileTurnsIntoOneEmptyLine", "", "K =", "\r\n"},
        ReplaceCase{"EndOfFileMarkAloneGetsAnEmptyLineBeforeIt", "\x1a", "K =", "\r\n\x1a"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReplaceKeyLine, ReadOnlyFileIsMadeWritableAndRewritten) {
  // Runs as root in CI: the DOS namespace itself refuses writes to read-only
  // files, so the attribute has to be cleared first.
  VirtualPlatform machine;
  const auto file = machine.HostPath("GAME/GORVASH.CFG");
  WriteHostFile(file, "PlayerName = \"Old\"\r\nScreenMode = 2\r\n");
  MakeReadOnly(file);
  // Starts true, so the check that it became false proves the file really was refused for writing
  // before the rewrite.
  bool openableBefore = true;
  const auto code = machine.Run([&](Platform& p) {
    openableBefore = FileOpenable(p, "C:\\GAME\\GORVASH.CFG");
    ReplaceKeyLine(p, "C:\\GAME\\GORVASH.CFG", "PlayerName", "PlayerName = \"New\"");
  });
  EXPECT_FALSE(code.has_value());
  EXPECT_FALSE(openableBefore);
  EXPECT_EQ(ReadHostFile(file), "PlayerName = \"New\"\r\nScreenMode = 2\r\n");
  // The rewritten file stays writable; the read-only attribute is not put back.
  EXPECT_TRUE(OwnerWritable(file));
}

// The old file still exists while the temporary is written, so the two must have different inodes.
// A changed inode therefore shows that the new file took the old one's place, even though the
// content is the same.
TEST(ReplaceKeyLine, RewriteMakesANewFileEvenWithoutAMatch) {
  VirtualPlatform machine;
  const auto file = machine.HostPath("GAME/GORVASH.CFG");
  WriteHostFile(file, "ScreenMode = 2\r\n");
  const auto before = InodeOf(file);
  machine.Run([&](Platform& p) { ReplaceKeyLine(p, "C:\\GAME\\GORVASH.CFG", "PlayerName", "x"); });
  EXPECT_NE(InodeOf(file), before);
  EXPECT_EQ(ReadHostFile(file), "ScreenMode = 2\r\n");
}

TEST(ReplaceKeyLine, MissingFileIsFatal) {
  VirtualPlatform machine;
  const auto code =
      machine.Run([&](Platform& p) { ReplaceKeyLine(p, "C:\\GAME\\COMMIT.DAT", "K", "x"); });
  // Stops the test here when there is no code, because the lines below dereference it. The exact
  // number is left open; it only has to be non-zero and match the one in the message.
  ASSERT_TRUE(code.has_value());
  EXPECT_NE(*code, 0);
  EXPECT_NE(machine.Dump().find("Runtime error " + std::to_string(*code)), std::string::npos);
}

// Only the extension is changed or added; drive and directory stay, also in the form "C:NAME"
// without a backslash. The result is cut at 79 characters: 70 letters plus "\CFG.666" make 78 and
// fit, while 75 letters plus "\C.666" would make 81, so the last two digits are lost.
TEST(TemporaryFileName, KeepsDirectoryAndNameWithExtension666) {
  EXPECT_EQ(TemporaryFileName("C:\\GAMES\\GK\\COMMIT.DAT"), "C:\\GAMES\\GK\\COMMIT.666");
  EXPECT_EQ(TemporaryFileName("COMMIT.DAT"), "COMMIT.666");
  EXPECT_EQ(TemporaryFileName("C:DAVERAVE.DSC"), "C:DAVERAVE.666");
  EXPECT_EQ(TemporaryFileName("D:\\MAPS\\NOEXT"), "D:\\MAPS\\NOEXT.666");
  EXPECT_EQ(TemporaryFileName(std::string(70, 'A') + "\\CFG.X"),
            std::string(70, 'A') + "\\CFG.666");
  EXPECT_EQ(TemporaryFileName(std::string(75, 'A') + "\\C.X"), std::string(75, 'A') + "\\C.6");
}

}  // namespace
}  // namespace gk
