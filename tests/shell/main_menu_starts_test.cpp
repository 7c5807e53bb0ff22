/*
 * Presses the start keys of the main screen on a virtual machine that records program starts, so
 * that program, command tail and current directory can be compared. The fixture writes a small map
 * and selects it; a test queues keys and checks, and RunMainScreen plays them. It returns no value
 * after a start and an exit code when the program is to end. MapperSettings, NetworkStart and
 * FadeInPending are global and carry over between runs within a test. The last two tests take the
 * whole Mapper through a restart.
 */
#include <gtest/gtest.h>

#include <string>

#include "launch/game_start.h"
#include "platform/keyboard.h"
#include "tests/support/mapper_fixture.h"
#include "video/vesa_modes.h"

namespace gk {
namespace {

using testing::kEsc;

// A map of no sectors with player starts: tile 3845, low tag 0 for a
// Gorvash Match start, 1 for a cooperative one.
std::string MapWithStarts(int deathmatch, int cooperative) {
  // Without sprites these 26 bytes are the whole map, the size a newly made one has in
  // NewMapIsSelectedAfterTheRestart. Byte 24 is the low byte of the sprite count and byte 25 stays
  // 0, so up to 255 sprites can be given.
  std::string map(26, '\0');
  map[0] = 7;
  const int sprites = deathmatch + cooperative;
  map[24] = static_cast<char>(sprites);
  for (int i = 0; i < sprites; ++i) {
    std::string sprite(44, '\0');
    // 3845 is 0x0F05, stored low byte first: 5 in byte 14 and 15 in byte 15.
    sprite[14] = static_cast<char>(3845 & 0xFF);
    sprite[15] = static_cast<char>(3845 >> 8);
    // MapWithStarts(5, 1) gives sprites 0 to 4 the tag 0 and sprite 5 the tag 1.
    sprite[38] = i < deathmatch ? 0 : 1;
    map += sprite;
  }
  return map;
}

class MenuStarts : public testing::MainScreenTest {
 protected:
  MenuStarts() {
    WriteFile("MAPS/ARENA.MAP", MapWithStarts(2, 0));
    SelectArena();
  }

  const std::vector<VirtualProcess::ExecCall>& Calls() const { return machine.process.execCalls; }
  // Every status line the screen shows while time passes (alerts last a
  // while and are gone when the next key is asked for).
  void RecordStatusLines() {
    // The listener runs as the virtual clock moves and notes row 25 when it differs from the last
    // noted line, so an alert that stands for a while gives one entry.
    machine.clock.AddListener([this](std::uint64_t) {
      const std::string row = machine.Row(25);
      if (statusLines.empty() || statusLines.back() != row) statusLines.push_back(row);
    });
  }
  bool StatusShowed(const std::string& text) const {
    for (const std::string& row : statusLines) {
      if (row.find(text) != std::string::npos) return true;
    }
    return false;
  }
  std::vector<std::string> statusLines;
  // The streamed part is evaluated only when the check fails, and then a call exists, so front()
  // is not reached on an empty list.
  void ExpectNoStart() { EXPECT_TRUE(Calls().empty()) << Calls().front().program; }
};

TEST_F(MenuStarts, FunctionKeysStartTheGameWithTheSelectedMap) {
  const struct {
    std::uint8_t key;
    const char* program;
    const char* commandLine;
  } cases[] = {{scan::kF2, "gk.exe", " -map C:\\MAPS\\ARENA.MAP /s2"},
               {scan::kF3, "gk.exe", " -map C:\\MAPS\\ARENA.MAP /q2 /tx /s2"},
               {scan::kF4, "commit.exe", " -map C:\\MAPS\\ARENA.MAP /c1 /tx /s2"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.commandLine);
    // Calls add up across runs; without this the expected size of 1 would hold for the first case
    // alone.
    machine.process.execCalls.clear();
    FadeInPending = false;  // the start before raised it
    TypeExtended(c.key);
    EXPECT_FALSE(RunMainScreen().has_value());
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].program, c.program);
    EXPECT_EQ(Calls()[0].commandTail, c.commandLine);
    EXPECT_EQ(Calls()[0].currentDirectory, "C:\\GAME");
    EXPECT_EQ(StoredSettings().UsermapName, "ARENA") << "saved before the start";
    // The flag is down again even after F4, so a later F2 is not held to the network's need for
    // IPX.
    EXPECT_FALSE(NetworkStart);
  }
}

TEST_F(MenuStarts, MapThatIsNoMapIsRefusedAndTheMenuGoesOn) {
  // These 41 bytes are more than the 26 of a map without sprites, so the refusal has to come from
  // the content and not from a short file.
  WriteFile("MAPS/ARENA.MAP", "not a map at all, but long enough for one");
  RecordStatusLines();
  for (std::uint8_t key : {scan::kF2, scan::kF3, scan::kF4}) {
    statusLines.clear();
    TypeExtended(key);
    machine.PushCheck(
        [this] { EXPECT_TRUE(StatusShowed("ARENA is not a Gorvash Kelbrun map !")); });
  }
  Type("\x1b");
  EXPECT_EQ(RunMainScreen(), 0);
  ExpectNoStart();
  EXPECT_FALSE(NetworkStart);
}

TEST_F(MenuStarts, NetworkStartAsksWhenTheMapHasTooFewStartPoints) {
  // The Mapper counts one start more than there are matching sprites: the fixture's two make 3,
  // one short of the 4 players.
  MapperSettings.NumPlayers = "4";
  const std::string question = "Map has only 3 Gorvash Match starts.  Continue [y/n] ?";
  TypeExtended(scan::kF4);
  machine.PushCheck([&] {
    EXPECT_NE(machine.Row(25).find(question), std::string::npos) << machine.Dump();
    // Red on brown without the blink bit, unlike the 0xE4 of an alert.
    EXPECT_EQ(machine.Attribute(1, 25), 0x64);
    EXPECT_EQ(machine.speaker.tones.size(), 1u) << "the error sound";
  });
  machine.PushText("n");
  machine.PushCheck([this] {
    EXPECT_EQ(machine.Row(25).find("Continue"), std::string::npos) << "status line back";
    EXPECT_TRUE(Calls().empty());
    EXPECT_FALSE(NetworkStart);
  });
  TypeExtended(scan::kF4);
  machine.PushText("y");
  EXPECT_FALSE(RunMainScreen().has_value());
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].program, "commit.exe");
  EXPECT_TRUE(HasLine("GAME/COMMIT.DAT", "COMMTYPE = 3"));

  // Three players fit the map's three starts: nothing is asked.
  machine.process.execCalls.clear();
  FadeInPending = false;
  MapperSettings.NumPlayers = "3";
  TypeExtended(scan::kF4);
  EXPECT_FALSE(RunMainScreen().has_value());
  EXPECT_EQ(Calls().size(), 1u);
  EXPECT_EQ(machine.keyboard.Remaining(), 0u);
}

TEST_F(MenuStarts, CooperativeStartCountsTheCooperativeStartPoints) {
  // One cooperative sprite counts as 2 starts. If the five others were added, 4 players would fit
  // and nothing would be asked.
  WriteFile("MAPS/ARENA.MAP", MapWithStarts(5, 1));
  MapperSettings.NumPlayers = "4";
  MapperSettings.GameType = "Cooperative";
  TypeExtended(scan::kF4);
  machine.PushCheck([this] {
    EXPECT_NE(machine.Row(25).find("Map has only 2 Coop starts.  Continue [y/n] ?"),
              std::string::npos);
  });
  machine.PushText("N");
  Type("\x1b");
  EXPECT_EQ(RunMainScreen(), 0);
  ExpectNoStart();
}

TEST_F(MenuStarts, NetworkStartWithoutIpxEndsButLeavesNoRequirementBehind) {
  machine.ipx.installed = false;
  TypeExtended(scan::kF4);
  EXPECT_EQ(RunMainScreen(), 0);
  EXPECT_NE(RowOf("  IPX driver not loaded !"), 0);
  ExpectNoStart();

  // A refused F4 (no map) lowers the flag: F2 then starts without IPX.
  WriteFile("MAPS/ARENA.MAP", "no map");
  TypeExtended(scan::kF4);
  // The pause outlasts an alert, which takes 80 + 2200 = 2280, so F4 is done with the bad map when
  // the script goes on.
  Type("", 2300);
  // Written from inside the script: a direct call would replace the bad map before F4 is played.
  machine.PushCheck([this] { WriteFile("MAPS/ARENA.MAP", MapWithStarts(0, 0)); });
  TypeExtended(scan::kF2);
  EXPECT_FALSE(RunMainScreen().has_value());
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].program, "gk.exe");
}

TEST_F(MenuStarts, ResolutionKeyShowsTheScreenAndRedrawsTheMainScreen) {
  Type("r");
  machine.PushCheck([this] { EXPECT_NE(RowOf("No VESA driver detected !"), 0); });
  machine.PushKey(kEsc);
  machine.PushPause(1);
  machine.PushCheck([this] { EXPECT_NE(RowOf("GORVASH KELBRUN"), 0) << machine.Dump(); });
  Type("\x1b");
  EXPECT_EQ(RunMainScreen(), 0);
}

// The whole Mapper: E with the editor and no map makes a new map, and
// after the restart the new map is the selected usermap.
TEST_F(MenuStarts, NewMapIsSelectedAfterTheRestart) {
  MapperSettingsRecord record = testing::AnnsSettings("C:\\GAME", "C:\\MAPS");
  record.ExternalProgram = "C:\\GAME\\GKBUILD.EXE";
  record.ExternalProgramName = "GKBUILD";
  // Episode 1, level 3 is a stock level, and drawing the main screen drops the usermap for one.
  // TEST can stay selected only if making the map also undoes this choice.
  record.Episode = "1";
  record.Level = "3";
  StoreSettings(record);
  WriteFile("GAME/GKBUILD.EXE", "MZ");
  AtMainScreen([] {});
  machine.PushText("e");
  Answer("test");
  machine.PushCheck([this] {
    EXPECT_NE(RowOf("Creating TEST.MAP in C:\\MAPS"), 0);
    EXPECT_NE(RowOf("Press any key to restart Mapper"), 0);
  });
  machine.PushKey(' ');
  AtMainScreen([this] {
    EXPECT_EQ(MapperSettings.UsermapName, "TEST");
    EXPECT_NE(machine.Row(9).find("TEST"), std::string::npos) << machine.Dump();
  });
  QuitAtMainScreen();
  EXPECT_EQ(RunMapperFrom("C:\\ELSE"), 0);
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(ReadFile("MAPS/test.map").size(), 26u);
}

// The whole Mapper: the game's output stays, the restart prompt follows it,
// and the VESA modes found at process start serve every later pass.
TEST_F(MenuStarts, GameRunsAndTheRestartPromptFollowsItsOutput) {
  machine.vesa.modes = {{0x101, 640, 480, 8, 0x1B, 64}};
  StoreSettings(testing::AnnsSettings("C:\\GAME", "C:\\MAPS"));
  machine.process.onExecute = [this](const VirtualProcess::ExecCall&) {
    // The second line is 11 characters long and leaves the cursor in column 12. That cell becomes
    // the prompt's leading blank, and its text starts in column 13.
    machine.console.Write("GK.EXE ran\r\n  and ended");
    machine.vesa.modes.clear();  // a later pass must not ask again
  };
  AtMainScreen([] {});
  machine.PushExtended(scan::kF2);
  machine.PushCheck([this] {
    EXPECT_EQ(machine.Text(13, 2, 31), "Press any key to restart Mapper") << machine.Dump();
    EXPECT_TRUE(FadeInPending);
  });
  machine.PushKey(' ');
  AtMainScreen([] {});
  machine.PushText("r");
  machine.PushCheck([this] { EXPECT_NE(RowOf("640x480"), 0) << machine.Dump(); });
  machine.PushKey(kEsc);
  Type("\x1b");
  EXPECT_EQ(RunMapperFrom("C:\\ELSE"), 0);
  EXPECT_EQ(Calls().size(), 1u);
}

}  // namespace
}  // namespace gk
