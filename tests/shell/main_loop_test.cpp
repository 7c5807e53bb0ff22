// The main loop: start-up checks, the Mapper's directory, passes and the restart prompt.
#include <gtest/gtest.h>

#include "shell/main_loop.h"
#include "shell/mapper_state.h"
#include "tests/support/mapper_fixture.h"

namespace gk {

namespace {

using testing::kEsc;
using testing::ReadHostFile;
using testing::WriteHostFile;

// Tests here are scripts: keys, pauses and checks are queued first and played back inside
// RunMapperFrom or RunLoopFrom near the end. A check queued with PushCheck sees the screen at its
// place in the script, one after the run sees the final state.
class MainLoopTest : public testing::MapperTest {};

TEST_F(MainLoopTest, FirstRunFromTheGameDirectoryAsksOnlyForTheMaps) {
  NextScreen();
  machine.PushCheck([this] {
    // RowOf counts rows from 1 and gives 0 when the text is nowhere on the screen, so the 0 on the
    // next line shows that the game's path was not asked for.
    EXPECT_EQ(RowOf("Enter full path of the MAPS"), 7) << machine.Dump();
    EXPECT_EQ(RowOf("Enter full path of Gorvash Kelbrun"), 0);
    EXPECT_NE(machine.Row(25).find("Leave blank if you want C:\\GAME"), std::string::npos);
  });
  // The closing backslash stays in BrowseDirectory but is cut from the stored MapDirectory, so the
  // two values checked below differ by that one character.
  machine.PushText("C:\\GAME\\MAPS\\");
  machine.PushKey(testing::kEnter);
  AtMainScreen([this] {
    EXPECT_FALSE(std::filesystem::exists(SettingsFile())) << "not before the first save point";
    EXPECT_EQ(BrowseDirectory, "C:\\GAME\\MAPS\\");
    EXPECT_TRUE(std::filesystem::exists(testing::AnyCase(machine.HostPath("GAME/COMMIT.DAT"))));
  });
  QuitAtMainScreen();
  EXPECT_EQ(RunMapperFrom("C:\\GAME"), 0);
  const MapperSettingsRecord stored = StoredSettings();
  EXPECT_EQ(stored.GameDirectory, "C:\\GAME");
  EXPECT_EQ(stored.MapDirectory, "C:\\GAME\\MAPS");
  EXPECT_EQ(stored.MapRootDirectory, "C:\\GAME\\MAPS");
  EXPECT_EQ(stored.PlayerName, "Ann") << "the game's own player name";
  EXPECT_EQ(stored.SocketNumber, "0x8849");
  // A key left over would mean that the run ended before the script did.
  EXPECT_EQ(machine.keyboard.Remaining(), 0u);
}

TEST_F(MainLoopTest, FirstRunFromElsewhereAsksForTheGameWithoutSaving) {
  NextScreen();
  machine.PushCheck(
      [this] { EXPECT_EQ(RowOf("Enter full path of Gorvash Kelbrun"), 7) << machine.Dump(); });
  machine.PushText("C:\\GAME");
  machine.PushKey(testing::kEnter);
  NextScreen();
  machine.PushCheck([this] {
    EXPECT_EQ(RowOf("Enter full path of the MAPS"), 7);
    EXPECT_FALSE(std::filesystem::exists(SettingsFile()));
  });
  machine.PushKey(testing::kEnter);  // the game directory serves for the maps
  // An empty answer takes C:\GAME over, with a backslash for browsing and without one in the
  // settings.
  AtMainScreen([this] { EXPECT_EQ(BrowseDirectory, "C:\\GAME\\"); });
  QuitAtMainScreen();
  EXPECT_EQ(RunMapperFrom("C:\\ELSE"), 0);
  EXPECT_EQ(StoredSettings().MapDirectory, "C:\\GAME");
}

TEST_F(MainLoopTest, SettingsFileOnlyInTheStartingDirectoryCountsAsAbsent) {
  // 430 bytes is the size of a real settings file, so it is the place and not the length that
  // makes it count as absent.
  WriteHostFile(machine.HostPath("GAME/daverave.ini"), std::string(430, '\0'));
  NextScreen();
  machine.PushCheck([this] { EXPECT_EQ(RowOf("Enter full path of the MAPS"), 7); });
  machine.PushKey(testing::kEnter);
  AtMainScreen([] {});
  QuitAtMainScreen();
  EXPECT_EQ(RunMapperFrom("C:\\GAME"), 0);
}

TEST_F(MainLoopTest, GoneMapSubdirectoryFallsBackToItsRootSilently) {
  // GameRecord takes the map directory first and its root second.
  StoreSettings(GameRecord("C:\\GAME\\MAPS\\SUB", "C:\\GAME\\MAPS"));
  AtMainScreen([this] {
    EXPECT_EQ(RowOf("Map-Directory has changed"), 0);
    // The message in the next test stands for 2200, so a clock below that shows that no such wait
    // took place.
    EXPECT_LT(machine.clock.Now(), 2200u);
    EXPECT_EQ(MapperSettings.MapDirectory, "C:\\GAME\\MAPS");
    EXPECT_EQ(BrowseDirectory, "C:\\GAME\\MAPS\\");
  });
  QuitAtMainScreen();
  EXPECT_EQ(RunMapperFrom("C:\\ELSE"), 0);
}

TEST_F(MainLoopTest, GoneMapDirectoryAndRootAskForANewOne) {
  StoreSettings(GameRecord("C:\\OLD\\SUB", "C:\\OLD"));
  machine.PushCheck([this] {
    EXPECT_EQ(machine.Text(1, 3, 29), "  Map-Directory has changed !");
    EXPECT_FALSE(machine.display.cursor.Visible());
    EXPECT_GE(machine.clock.Now(), 2200u);
  });
  NextScreen();
  machine.PushCheck([this] { EXPECT_EQ(RowOf("Enter full path of the MAPS"), 7); });
  machine.PushText("C:\\GAME\\MAPS");
  machine.PushKey(testing::kEnter);
  AtMainScreen([this] {
    // Saved at once after the checks, before any save point of the menu.
    EXPECT_EQ(StoredSettings().MapRootDirectory, "C:\\GAME\\MAPS");
  });
  QuitAtMainScreen();
  EXPECT_EQ(RunMapperFrom("C:\\ELSE"), 0);
}

TEST_F(MainLoopTest, MissingGameConfigEndsTheProgram) {
  std::filesystem::remove(machine.HostPath("GAME/GORVASH.CFG"));
  // A missing game file ends the program with code 0, the same as leaving with Esc.
  EXPECT_EQ(RunMapperFrom("C:\\GAME"), 0);
  EXPECT_EQ(machine.Text(1, 3, 26), "  GORVASH.CFG not found ! ");
  EXPECT_EQ(machine.Attribute(3, 3), 0x07);
  EXPECT_EQ(machine.display.cursor.row, 5) << "an empty line follows";
  EXPECT_FALSE(std::filesystem::exists(SettingsFile()));
}

TEST_F(MainLoopTest, EmptyGameAnswerEndsTheProgram) {
  NextScreen();
  machine.PushKey(testing::kEnter);
  EXPECT_EQ(RunMapperFrom("C:\\ELSE"), 0);
  EXPECT_EQ(RowOf("  You shouldn't drink too much whiskey, when you play !"), 3);
  EXPECT_FALSE(std::filesystem::exists(SettingsFile()));
}

TEST_F(MainLoopTest, BareDriveMapDirectoryIsEnteredAtItsRoot) {
  TemporaryDirectory maps;
  VirtualPlatform twoDrives({VirtualDrive{'C', machine.DriveC()}, VirtualDrive{'D', maps.Path()}});
  // Both machines share drive C, where StoreSettings writes. With the same own path the second one
  // looks for its settings in the same directory.
  twoDrives.process.ownPath = machine.process.ownPath;
  StoreSettings(GameRecord("D:", "D:"));
  twoDrives.PushPause(1000);
  twoDrives.PushCheck([&] {
    EXPECT_EQ(BrowseDirectory, "D:\\");
    std::string directoryOfD = "unknown";
    // Drives count from 1 for A, so 4 is D. A root comes back as an empty string, and the preset
    // word keeps a call that wrote nothing from passing for one.
    twoDrives.platform().files.GetCurrentDirectory(4, directoryOfD);
    EXPECT_EQ(directoryOfD, "") << "D: was entered at its root";
  });
  twoDrives.PushKey(kEsc);
  EXPECT_EQ(twoDrives.Run(RunMapper), 0);
}

TEST_F(MainLoopTest, RestartPromptStandsRightOfTheCursorAndEndsOnEsc) {
  StoreSettings(GameRecord("C:\\GAME\\MAPS", "C:\\GAME\\MAPS"));
  AtGameStart([] {});
  machine.PushCheck([this] {
    // "GK.EXE ran" left the cursor in column 11: the prompt starts at 12.
    EXPECT_EQ(machine.Text(12, 1, 31), "Press any key to restart Mapper") << machine.Dump();
    // The bar has a blank at either end: text in columns 12 to 42, red ground from 11 to 43, and
    // column 44 already outside.
    EXPECT_EQ(machine.Attribute(11, 1), 0x4F);
    EXPECT_EQ(machine.Attribute(43, 1), 0x4F);
    EXPECT_EQ(machine.Attribute(44, 1), 0x0F);
    EXPECT_FALSE(machine.display.cursor.Visible());
    EXPECT_EQ(CurrentDirectoryPath(machine.platform()), "C:\\MAPPER");
  });
  machine.PushKey(kEsc);
  EXPECT_EQ(RunLoopFrom("C:\\ELSE"), 0);
  EXPECT_TRUE(machine.display.cursor.Visible());
  EXPECT_EQ(machine.display.cursor.row, 3);
  EXPECT_EQ(machine.keyboard.Remaining(), 0u);
}

TEST_F(MainLoopTest, ExtendedKeyRestartsAndTheNextPassReadsTheFilesAnew) {
  StoreSettings(GameRecord("C:\\GAME\\MAPS", "C:\\GAME\\MAPS"));
  AtGameStart([] { EXPECT_EQ(MapperSettings.GameType, "Gorvash Match"); });
  machine.PushCheck([this] {
    ASSERT_NE(RowOf("Press any key to restart Mapper"), 0);
    // While the game ran another program changed the stored settings and
    // removed the map directory.
    MapperSettingsRecord changed = StoredSettings();
    changed.GameType.Assign("Cooperative");
    StoreSettings(changed);
    // MAPS is both the directory and its root, so the next pass has nothing to fall back to and
    // must ask. It has to be empty here, because remove throws on a directory with files in it.
    std::filesystem::remove(machine.HostPath("GAME/MAPS"));
    std::filesystem::create_directories(machine.HostPath("GAME/NEWMAPS"));
  });
  // 0x3B is also the character ';', which would land in the answer typed next if it were not
  // flushed.
  machine.PushExtended(0x3B);  // F1: its scan code goes with the next flush
  machine.PushCheck([this] { EXPECT_NE(RowOf("Map-Directory has changed !"), 0); });
  Answer("C:\\GAME\\NEWMAPS");
  AtMainScreen([this] {
    EXPECT_EQ(MapperSettings.GameType, "Cooperative");
    EXPECT_EQ(BrowseDirectory, "C:\\GAME\\NEWMAPS\\");
  });
  machine.PushKey(kEsc);
  machine.PushKey(kEsc);
  EXPECT_EQ(RunLoopFrom("C:\\ELSE"), 0);
}

TEST_F(MainLoopTest, GameConfigRemovedDuringTheGameEndsTheNextPass) {
  StoreSettings(GameRecord("C:\\GAME\\MAPS", "C:\\GAME\\MAPS"));
  AtGameStart([] {});
  // The removal waits for the prompt because the first pass needs the file too; without it the
  // game would not start at all.
  machine.PushCheck([this] { std::filesystem::remove(machine.HostPath("GAME/GORVASH.CFG")); });
  machine.PushKey(' ');
  EXPECT_EQ(RunLoopFrom("C:\\ELSE"), 0);
  EXPECT_EQ(RowOf("  GORVASH.CFG not found !"), 3);
}

}  // namespace

namespace {

// A root loses its backslash like other directories, so C:\GKMAPPER.EXE gives C:, and a path
// without a backslash is cut after the colon.
TEST(FindMapperDirectory, IsTheDirectoryOfTheOwnPathWithoutItsBackslash) {
  const struct {
    const char* ownPath;
    const char* directory;
  } cases[] = {
      {"C:\\GAMES\\GK\\GKMAPPER.EXE", "C:\\GAMES\\GK"},
      {"C:\\GKMAPPER.EXE", "C:"},
      {"C:\\HOME\\ANN\\BIN\\GKMAPPER", "C:\\HOME\\ANN\\BIN"},
      {"D:GKMAPPER", "D:"},
  };
  for (const auto& c : cases) {
    VirtualPlatform machine;
    machine.process.ownPath = c.ownPath;
    machine.Run(FindMapperDirectory);
    EXPECT_EQ(MapperDirectory, c.directory) << c.ownPath;
  }
  // MapperDirectory is global and this test has no fixture to put it back, so the D: of the last
  // case could reach later tests.
  ResetMapperState();
}

class SettingsInTheRootTest : public testing::MapperTest {};

TEST_F(SettingsInTheRootTest, MapperInADriveRootKeepsItsSettingsThere) {
  // The directory found for this path is C:, without a backslash. Joined straight to a file name
  // it would mean the drive's current directory, here C:\GAME, so the end of the test looks in
  // both places.
  machine.process.ownPath = "C:\\GKMAPPER.EXE";
  NextScreen();
  machine.PushKey(testing::kEnter);  // the maps live with the game
  AtMainScreen([] {});
  QuitAtMainScreen();
  EXPECT_EQ(RunMapperFrom("C:\\GAME"), 0);
  EXPECT_TRUE(std::filesystem::exists(machine.HostPath("daverave.ini")));
  EXPECT_FALSE(std::filesystem::exists(machine.HostPath("GAME/daverave.ini")));
}

}  // namespace

}  // namespace gk
