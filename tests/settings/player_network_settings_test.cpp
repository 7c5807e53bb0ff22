/*
 * Checks how the player name, the number of players and the socket number are carried from
 * MapperSettings into two text files of the game directory. The name belongs in GORVASH.CFG, which
 * must exist; the other two belong in COMMIT.DAT, which is made from a default when it is missing.
 * The tests compare file contents and also inode numbers, because a file rewritten with the same
 * text gets a new inode and one left alone keeps its own.
 */
#include "settings/player_network_settings.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/virtual/virtual_platform.h"
#include "settings/commit_file.h"
#include "settings/mapper_settings.h"
#include "settings/session_state.h"
#include "shell/mapper_state.h"
#include "tests/support/host_files.h"

namespace gk {
namespace {

using testing::InodeOf;
using testing::ReadHostFile;
using testing::WriteHostFile;

// The name here agrees with the one SetUp stores, so a plain sync has no reason to rewrite this
// file.
const char* const kGameConfig =
    "[Setup]\r\n"
    "SetupVersion = \"1.3\"\r\n"
    "[Screen Setup]\r\n"
    "ScreenMode = 2\r\n"
    "ScreenWidth = 640\r\n"
    "ScreenHeight = 480\r\n"
    "[Comm Setup]\r\n"
    "PlayerName = \"Ann\"\r\n"
    "RTSName = \"GK.RTS\"\r\n";

// Splits at CR LF and moves start behind each pair, so "A\r\nB\r\n" gives two lines and start ends
// at 6, the size of the text. A rest without its CR LF leaves start short of the end and fails the
// check; a lone LF stays inside its line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  EXPECT_EQ(start, text.size()) << "every line ends with CR LF";
  return lines;
}

class PlayerNetworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMapperState();
    MapperSettings.GameDirectory.Assign("C:\\GAME");
    MapperSettings.PlayerName.Assign("Ann");
    MapperSettings.NumPlayers.Assign("2");
    MapperSettings.SocketNumber.Assign("0x8849");
    WriteHostFile(Config(), kGameConfig);
  }
  void TearDown() override { ResetMapperState(); }

  std::filesystem::path Config() const { return machine.HostPath("GAME/GORVASH.CFG"); }
  std::filesystem::path Commit() const {
    return testing::AnyCase(machine.HostPath("GAME/COMMIT.DAT"));
  }
  std::optional<int> Sync() { return machine.Run(SyncPlayerAndNetworkSettings); }

  VirtualPlatform machine;
};

// The default file holds the socket as 34889, the same number as 0x8849. The comparison goes by
// text, so the line is rewritten in the same sync. The count of 36 shows that it was replaced and
// not added.
TEST_F(PlayerNetworkTest, MissingCommitFileIsCreatedAndItsSocketLineRewrittenAtOnce) {
  ASSERT_FALSE(Sync().has_value());
  const std::vector<std::string> lines = Lines(ReadHostFile(Commit()));
  ASSERT_EQ(lines.size(), 36u);
  EXPECT_EQ(lines[0], "[Commit]");
  EXPECT_EQ(lines[8], "; NUMPLAYERS");
  EXPECT_EQ(lines[20], "COMMTYPE = 3");
  EXPECT_EQ(lines[21], "NUMPLAYERS = 2");
  EXPECT_EQ(lines[24], "SOCKETNUMBER = 0x8849");
  EXPECT_EQ(lines[27], "PHONENUMBER = \"\"");
  EXPECT_EQ(lines[28], "LAUNCHNAME = \"GK.EXE\"");
  EXPECT_EQ(lines[35], "SHOWSTATS = 0");
  EXPECT_EQ(ReadHostFile(Config()), kGameConfig) << "the name already agreed";
}

TEST_F(PlayerNetworkTest, EnsureCommitFileWritesTheDefaultAndNeverTouchesAnExistingOne) {
  machine.Run(EnsureCommitFile);
  const std::vector<std::string> fresh = Lines(ReadHostFile(Commit()));
  ASSERT_EQ(fresh.size(), 36u);
  EXPECT_EQ(fresh[24], "SOCKETNUMBER = 34889");
  WriteHostFile(Commit(), "NUMPLAYERS = 7\r\n");
  // Taken after the test's own write, so a change could come only from the second
  // EnsureCommitFile.
  const auto inode = InodeOf(Commit());
  machine.Run(EnsureCommitFile);
  EXPECT_EQ(ReadHostFile(Commit()), "NUMPLAYERS = 7\r\n");
  EXPECT_EQ(InodeOf(Commit()), inode);
}

TEST_F(PlayerNetworkTest, ASecondSyncRewritesNothing) {
  ASSERT_FALSE(Sync().has_value());
  const auto config = InodeOf(Config());
  const auto commit = InodeOf(Commit());
  ASSERT_FALSE(Sync().has_value());
  EXPECT_EQ(InodeOf(Config()), config);
  EXPECT_EQ(InodeOf(Commit()), commit);
}

// The commented key in the first line must not be taken for the setting, and the socket line
// already agrees, so 2 becomes 4 in one line.
TEST_F(PlayerNetworkTest, OnlyTheLinesThatDifferAreRewritten) {
  WriteHostFile(Commit(), "; NUMPLAYERS\r\nNUMPLAYERS = 2\r\nSOCKETNUMBER = 0x8849\r\n");
  const auto config = InodeOf(Config());
  MapperSettings.NumPlayers.Assign("4");
  ASSERT_FALSE(Sync().has_value());
  EXPECT_EQ(ReadHostFile(Commit()), "; NUMPLAYERS\r\nNUMPLAYERS = 4\r\nSOCKETNUMBER = 0x8849\r\n");
  EXPECT_EQ(InodeOf(Config()), config);
}

TEST_F(PlayerNetworkTest, NewNameReplacesOnlyItsLineAndEveryOtherLinePassesThrough) {
  // The added line ends in LF alone, and it must come through without gaining a CR.
  WriteHostFile(Config(), std::string(kGameConfig) + "GorvashMacro#0 = \"Hi\"\n");
  MapperSettings.PlayerName.Assign("Bren");
  MapperSettings.SocketNumber.Assign("0x1234");
  ASSERT_FALSE(Sync().has_value());
  std::string expected = kGameConfig;
  expected.replace(expected.find("\"Ann\""), 5, "\"Bren\"");
  EXPECT_EQ(ReadHostFile(Config()), expected + "GorvashMacro#0 = \"Hi\"\n");
  const std::vector<std::string> commit = Lines(ReadHostFile(Commit()));
  ASSERT_EQ(commit.size(), 36u);
  EXPECT_EQ(commit[24], "SOCKETNUMBER = 0x1234");
}

// The value is compared with its quotes, so the right name without them still counts as different.
TEST_F(PlayerNetworkTest, UnquotedNameGetsItsQuotes) {
  WriteHostFile(Config(), "PlayerName = Ann\r\n");
  ASSERT_FALSE(Sync().has_value());
  EXPECT_EQ(ReadHostFile(Config()), "PlayerName = \"Ann\"\r\n");
}

// Without a PlayerName line nothing can be found to agree, so each sync replaces the file. The
// text stays the same, as no line is added.
TEST_F(PlayerNetworkTest, ConfigWithoutNameLineIsRewrittenUnchangedEveryTime) {
  WriteHostFile(Config(), "ScreenMode = 2\r\n");
  ASSERT_FALSE(Sync().has_value());
  const auto inode = InodeOf(Config());
  ASSERT_FALSE(Sync().has_value());
  EXPECT_NE(InodeOf(Config()), inode);
  EXPECT_EQ(ReadHostFile(Config()), "ScreenMode = 2\r\n");
}

TEST_F(PlayerNetworkTest, MissingGameConfigEndsTheProgram) {
  std::filesystem::remove(Config());
  EXPECT_EQ(Sync(), 0);
  EXPECT_EQ(machine.Text(1, 3, 25), "  GORVASH.CFG not found !");
  EXPECT_FALSE(std::filesystem::exists(Commit()));
}

}  // namespace
}  // namespace gk
