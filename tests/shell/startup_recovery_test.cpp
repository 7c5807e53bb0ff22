// The start of a pass after a damaged settings file or a write cut off.
#include <gtest/gtest.h>

#include "tests/support/mapper_fixture.h"

namespace gk {
namespace {

using testing::AnyCase;
using testing::ReadHostFile;
using testing::WriteHostFile;

class StartupRecoveryTest : public testing::MapperTest {
 protected:
  void AnswerDamagedFileReport() {
    machine.PushCheck([this] {
      EXPECT_EQ(RowOf("  Problem reading DAVERAVE.INI !"), 3) << machine.Dump();
      EXPECT_FALSE(std::filesystem::exists(SettingsFile()));
    });
    machine.PushKey(' ');
  }
  std::string CommitFile() { return ReadHostFile(AnyCase(machine.HostPath("GAME/COMMIT.DAT"))); }
};

// The record of the first pass holds nothing: the pass is a first run, with
// its prompts, and the launch defaults reach the game's files.
TEST_F(StartupRecoveryTest, DamagedSettingsFileInTheFirstPassIsAFirstRun) {
  const std::string config = ReadHostFile(machine.HostPath("GAME/GORVASH.CFG"));
  WriteHostFile(SettingsFile(), std::string(429, '\0'));
  AnswerDamagedFileReport();
  // As on a first run started from the game's directory, only the map
  // directory is asked for.
  NextScreen();
  machine.PushCheck([this] {
    EXPECT_EQ(RowOf("Enter full path of the MAPS"), 7) << machine.Dump();
    EXPECT_EQ(RowOf("Map-Directory has changed !"), 0);
  });
  machine.PushText("C:\\GAME\\MAPS");
  machine.PushKey(testing::kEnter);
  AtMainScreen([this, config] {
    EXPECT_FALSE(std::filesystem::exists(SettingsFile())) << "not before the first save point";
    EXPECT_EQ(MapperSettings.GameType, "Gorvash Match");
    EXPECT_EQ(ReadHostFile(machine.HostPath("GAME/GORVASH.CFG")), config) << "the game's own name";
    EXPECT_NE(CommitFile().find("\r\nNUMPLAYERS = 2\r\n"), std::string::npos) << CommitFile();
    EXPECT_NE(CommitFile().find("\r\nSOCKETNUMBER = 0x8849\r\n"), std::string::npos);
  });
  QuitAtMainScreen();
  EXPECT_EQ(RunMapperFrom("C:\\GAME"), 0);
  const MapperSettingsRecord stored = StoredSettings();
  EXPECT_EQ(stored.GameDirectory, "C:\\GAME");
  EXPECT_EQ(stored.MapDirectory, "C:\\GAME\\MAPS");
  EXPECT_EQ(stored.PlayerName, "Ann");
  EXPECT_EQ(stored.NumPlayers, "2");
  EXPECT_EQ(stored.SocketNumber, "0x8849");
  EXPECT_EQ(stored.GameType, "Gorvash Match");
  EXPECT_EQ(stored.Skill, "2");
  EXPECT_EQ(stored.UsermapName, "none");
}

// In a later pass the record holds the last pass's settings, which stay.
TEST_F(StartupRecoveryTest, DamagedSettingsFileInALaterPassKeepsTheRecord) {
  MapperSettingsRecord record = GameRecord("C:\\GAME\\MAPS", "C:\\GAME\\MAPS");
  record.GameType.Assign("Cooperative");
  StoreSettings(record);
  AtGameStart([] { EXPECT_EQ(MapperSettings.GameType, "Cooperative"); });
  machine.PushCheck([this] { WriteHostFile(SettingsFile(), std::string(12, 'x')); });
  machine.PushKey(' ');
  AnswerDamagedFileReport();
  AtMainScreen([this] {
    EXPECT_EQ(RowOf("Enter full path"), 0);
    EXPECT_EQ(MapperSettings.GameType, "Cooperative");
    EXPECT_EQ(StoredSettings().GameType, "Cooperative") << "saved anew by the start-up checks";
  });
  machine.PushKey(testing::kEsc);
  machine.PushKey(testing::kEsc);
  EXPECT_EQ(RunLoopFrom("C:\\ELSE"), 0);
}

// A save cut off between its delete and its rename: the next start finds
// the record in daverave.new.
TEST_F(StartupRecoveryTest, SaveCutOffBeforeItsRenameIsFinishedAtTheNextStart) {
  MapperSettingsRecord record = GameRecord("C:\\GAME\\MAPS", "C:\\GAME\\MAPS");
  record.PlayerName.Assign("Bren");
  StoreSettings(record);
  std::filesystem::rename(SettingsFile(), machine.HostPath("MAPPER/daverave.new"));
  AtMainScreen([this] {
    EXPECT_EQ(RowOf("Enter full path"), 0) << machine.Dump();
    EXPECT_EQ(MapperSettings.PlayerName, "Bren");
    EXPECT_FALSE(std::filesystem::exists(machine.HostPath("MAPPER/daverave.new")));
  });
  QuitAtMainScreen();
  EXPECT_EQ(RunMapperFrom("C:\\ELSE"), 0);
  EXPECT_EQ(StoredSettings().PlayerName, "Bren");
}

// A rewrite cut off between its delete and its rename: the game's files are
// put back from their temporaries before anything reads or creates them.
TEST_F(StartupRecoveryTest, RewriteCutOffBeforeItsRenameIsFinishedAtTheNextStart) {
  StoreSettings(GameRecord("C:\\GAME\\MAPS", "C:\\GAME\\MAPS"));
  const std::string config = ReadHostFile(machine.HostPath("GAME/GORVASH.CFG"));
  std::filesystem::rename(machine.HostPath("GAME/GORVASH.CFG"),
                          machine.HostPath("GAME/GORVASH.666"));
  const std::string commit = "NUMPLAYERS = 2\r\nSOCKETNUMBER = 0x8849\r\nMINE = 1\r\n";
  WriteHostFile(machine.HostPath("GAME/COMMIT.666"), commit);
  AtMainScreen([this, commit, config] {
    EXPECT_EQ(RowOf("not found"), 0);
    EXPECT_EQ(CommitFile(), commit) << "not replaced by the default file";
    EXPECT_EQ(ReadHostFile(AnyCase(machine.HostPath("GAME/GORVASH.CFG"))), config);
  });
  QuitAtMainScreen();
  EXPECT_EQ(RunMapperFrom("C:\\ELSE"), 0);
  EXPECT_FALSE(std::filesystem::exists(machine.HostPath("GAME/GORVASH.666")));
  EXPECT_FALSE(std::filesystem::exists(machine.HostPath("GAME/COMMIT.666")));
}

}  // namespace
}  // namespace gk
