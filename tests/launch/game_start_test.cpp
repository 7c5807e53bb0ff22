/*
 * Checks how the three ways of starting a game hand over to an outside program on a simulated
 * machine: the program, its command tail, the current directory, and the screen, clock and
 * COMMIT.DAT at the moment of EXEC. Each test sets the global settings, queues keys or an execute
 * hook if it needs them, and then runs a start function through the fixture. The recorded EXEC
 * call is compared with exact text, so spaces and option order count.
 */
#include "launch/game_start.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/virtual/virtual_platform.h"
#include "settings/mapper_settings.h"
#include "settings/session_state.h"
#include "shell/mapper_state.h"
#include "tests/support/host_files.h"
#include "tests/support/sample_settings.h"

namespace gk {
namespace {

using testing::ReadHostFile;
using testing::WriteHostFile;

// The settings, warp title and mapper state are globals that outlive a fixture, so they are reset
// around each test. The machine is a member and starts afresh.
class GameStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMapperState();
    MapperSettings = testing::AnnsSettings("C:\\GAME", "C:\\MAPS");
    WarpTitle = "none";
    std::filesystem::create_directories(machine.HostPath("GAME"));
    // Start() begins here, so a game directory seen at EXEC must have been set by the start code.
    std::filesystem::create_directories(machine.HostPath("ELSE"));
  }
  void TearDown() override { ResetMapperState(); }

  // Starts from another directory and gives the one EXEC call.
  VirtualProcess::ExecCall Start(void (*start)(Platform&)) {
    const auto ended = machine.Run([start](Platform& p) {
      p.files.ChangeDirectory("C:\\ELSE");
      start(p);
    });
    EXPECT_FALSE(ended.has_value());
    // Calls accumulate in the machine, so a test that starts twice must clear execCalls in
    // between.
    EXPECT_EQ(machine.process.execCalls.size(), 1u);
    // back() on an empty vector is undefined; a default call lets the test go on and fail by its
    // expectations.
    return machine.process.execCalls.empty() ? VirtualProcess::ExecCall{}
                                             : machine.process.execCalls.back();
  }

  VirtualPlatform machine;
};

// One table row. choose changes the freshly reset settings just before start runs.
struct CommandLineCase {
  const char* what;
  std::function<void()> choose;
  void (*start)(Platform&);
  const char* program;
  const char* commandLine;
};

// The rows fix the order: -map, then /q or /c with /tx, then /s, /v, /l, /m and /r. A game type
// that is not recognised drops /c but still starts COMMIT.
TEST_F(GameStartTest, CommandLinesHoldTheChosenOptionsInOrder) {
  // The lambdas keep this reference; the loop assigns into the same object, so it stays valid.
  auto& s = MapperSettings;
  const std::vector<CommandLineCase> cases = {
      {"F2, nothing chosen", [] {}, StartSinglePlayer, "gk.exe", " /s2"},
      {"F2, usermap, skill 4, no monsters",
       [&s] {
         s.UsermapName = "ARENA";
         s.UsermapPath = "C:\\MAPS\\ARENA.MAP";
         s.Skill = "4";
         s.NoMonsters = 1;
       },
       StartSinglePlayer, "gk.exe", " -map C:\\MAPS\\ARENA.MAP /s4 /m"},
      {"F2, episode 2 level 5",
       [&s] {
         s.Episode = "2";
         s.Level = "5";
         // With the title left at "none", as in the other rows, neither /v nor /l appears.
         WarpTitle = "The Salt Mines";
       },
       StartSinglePlayer, "gk.exe", " /s2 /v2 /l5"},
      {"F2, everything",
       [&s] {
         s.UsermapName = "ARENA";
         s.UsermapPath = "C:\\MAPS\\ARENA.MAP";
         s.Episode = "1";
         s.Level = "3";
         WarpTitle = "The Salt Mines";
         s.NoMonsters = 1;
         s.RecordDemo = 1;
       },
       StartSinglePlayer, "gk.exe", " -map C:\\MAPS\\ARENA.MAP /s2 /v1 /l3 /m /r"},
      {"F3, four players, computer players always",
       [&s] {
         s.NumPlayers = "4";
         s.FakeMultiplayerAI = 1;
       },
       StartFakeMultiplayer, "gk.exe", " /q4 /tx /s2 /a"},
      {"F3, usermap and record demo, never",
       [&s] {
         s.UsermapName = "ARENA";
         s.UsermapPath = "C:\\MAPS\\ARENA.MAP";
         s.RecordDemo = 1;
       },
       StartFakeMultiplayer, "gk.exe", " -map C:\\MAPS\\ARENA.MAP /q2 /tx /s2 /r"},
      {"F4, Cooperative", [&s] { s.GameType = "Cooperative"; }, StartNetworkGame, "commit.exe",
       " /c2 /tx /s2"},
      {"F4, Gorvash Match, usermap, no monsters",
       [&s] {
         s.UsermapName = "ARENA";
         s.UsermapPath = "C:\\MAPS\\ARENA.MAP";
         s.NoMonsters = 1;
       },
       StartNetworkGame, "commit.exe", " -map C:\\MAPS\\ARENA.MAP /c1 /tx /s2 /m"},
      {"F4, a damaged game type", [&s] { s.GameType = "Deathball"; }, StartNetworkGame,
       "commit.exe", " /tx /s2"},
  };
  for (const CommandLineCase& c : cases) {
    SCOPED_TRACE(c.what);
    MapperSettings = testing::AnnsSettings("C:\\GAME", "C:\\MAPS");
    WarpTitle = "none";
    // Cleared so that the check at the end of the round can only pass through this start.
    FadeInPending = false;
    machine.process.execCalls.clear();
    machine.process.gameDirectory.clear();
    // Rewritten each round, because a network start changes COMMTYPE in the file.
    WriteHostFile(machine.HostPath("GAME/COMMIT.DAT"), "COMMTYPE = 1\r\n");
    c.choose();
    const auto call = Start(c.start);
    EXPECT_EQ(call.program, c.program);
    EXPECT_EQ(call.commandTail, c.commandLine);
    EXPECT_EQ(call.currentDirectory, "C:\\GAME");
    EXPECT_EQ(machine.process.gameDirectory, "C:\\GAME") << "its own DOSBox settings";
    EXPECT_TRUE(FadeInPending);
  }
}

TEST_F(GameStartTest, MappersOwnParametersComeLastEachAfterOneSpace) {
  machine.process.parameters = {"-nosound", "-x"};
  EXPECT_EQ(Start(StartSinglePlayer).commandTail, " /s2 -nosound -x");
  machine.process.execCalls.clear();
  MapperSettings.FakeMultiplayerAI = 1;
  EXPECT_EQ(Start(StartFakeMultiplayer).commandTail, " /q2 /tx /s2 /a -nosound -x");
  machine.process.execCalls.clear();
  WriteHostFile(machine.HostPath("GAME/COMMIT.DAT"), "COMMTYPE = 1\r\n");
  EXPECT_EQ(Start(StartNetworkGame).commandTail, " /c1 /tx /s2 -nosound -x");
}

TEST_F(GameStartTest, OwnParametersPassVerbatimAndAreCutToAHundred) {
  const std::string long1(60, 'a');
  const std::string long2(60, 'b');
  machine.process.parameters = {"%1", ">x", long1, long2};
  // The limit counts the leading space: 7 characters up to the first long one, 60 a's and a space
  // make 68, so 32 b's remain. The game's own " /s2" lies outside the hundred.
  const std::string extra = (" %1 >x " + long1 + " " + long2).substr(0, 100);
  EXPECT_EQ(Start(StartSinglePlayer).commandTail, " /s2" + extra);

  // An empty first parameter passes none of them.
  machine.process.execCalls.clear();
  machine.process.parameters = {"", "-x"};
  EXPECT_EQ(Start(StartSinglePlayer).commandTail, " /s2");
}

TEST_F(GameStartTest, AskedForComputerPlayersZSaysYesAndTheNoticeStaysOneSecond) {
  // 2 asks before the start, while 1 uses computer players without a question.
  MapperSettings.FakeMultiplayerAI = 2;
  machine.PushCheck([this] {
    const std::string question = "  Do you want to use Fake Multiplayer AI ? [y/n] ";
    EXPECT_EQ(machine.Row(2).substr(0, question.size()), question);
  });
  machine.PushText("z");
  std::uint64_t startedAt = 0;
  // The hook runs at EXEC, so it shows that the notice's wait is over before the game starts.
  machine.process.onExecute = [this, &startedAt](const VirtualProcess::ExecCall&) {
    startedAt = machine.clock.Now();
  };
  const auto call = Start(StartFakeMultiplayer);
  EXPECT_EQ(call.commandTail, " /q2 /tx /s2 /a");
  EXPECT_EQ(startedAt, 1000u);
  // The question took row 2, so the notice lands lower than it does without one.
  const int row = 4;
  EXPECT_EQ(machine.Row(row).substr(0, 32), "     Using Fake Multiplayer AI !");
  // The low four bits of a text attribute are the foreground colour: 14 is yellow, and the console
  // must be left at 15, white.
  EXPECT_EQ(machine.Attribute(6, row) & 0x0F, 14);
  EXPECT_EQ(machine.console.Attribute() & 0x0F, 15);
}

TEST_F(GameStartTest, AskedForComputerPlayersOtherKeysSayNo) {
  MapperSettings.FakeMultiplayerAI = 2;
  for (std::uint8_t key : {std::uint8_t{'n'}, std::uint8_t{13}}) {
    machine.process.execCalls.clear();
    machine.PushKey(key);
    EXPECT_EQ(Start(StartFakeMultiplayer).commandTail, " /q2 /tx /s2");
    // A no shows no notice, so no time passes.
    EXPECT_EQ(machine.clock.Now(), 0u);
  }
  // An extended key is taken whole: its scan code answers nothing later.
  machine.process.execCalls.clear();
  // 0x3B is the scan code of F1, and also the character code of a semicolon if it were read as a
  // key of its own.
  machine.PushExtended(0x3B);
  EXPECT_EQ(Start(StartFakeMultiplayer).commandTail, " /q2 /tx /s2");
  EXPECT_EQ(machine.keyboard.Remaining(), 0u);
}

TEST_F(GameStartTest, AlwaysShowsTheNoticeWithoutAsking) {
  MapperSettings.FakeMultiplayerAI = 1;
  Start(StartFakeMultiplayer);
  EXPECT_EQ(machine.Row(2).substr(0, 32), "     Using Fake Multiplayer AI !");
  EXPECT_EQ(machine.clock.Now(), 1000u);
}

TEST_F(GameStartTest, NetworkStartSetsCommitToTheNetworkTypeAndKeepsTheOtherLines) {
  WriteHostFile(machine.HostPath("GAME/COMMIT.DAT"),
                "[Commit]\r\nCOMMTYPE = 1\r\nNUMPLAYERS = 4\r\nSOCKETNUMBER = 0x8849\r\n");
  std::string seenByCommit;
  // Reading the file inside the hook proves it was changed before COMMIT runs; the later read
  // proves it is not put back afterwards.
  machine.process.onExecute = [this, &seenByCommit](const VirtualProcess::ExecCall&) {
    seenByCommit = ReadHostFile(machine.HostPath("GAME/COMMIT.DAT"));
  };
  MapperSettings.GameType = "Cooperative";
  Start(StartNetworkGame);
  const std::string expected =
      "[Commit]\r\nCOMMTYPE = 3\r\nNUMPLAYERS = 4\r\nSOCKETNUMBER = 0x8849\r\n";
  EXPECT_EQ(seenByCommit, expected);
  EXPECT_EQ(ReadHostFile(machine.HostPath("GAME/COMMIT.DAT")), expected);
}

TEST_F(GameStartTest, ScreenIsClearedAndTheCursorShownForTheGame) {
  machine.console.Write("main screen");
  // Starts false, so the test also fails if the hook never runs.
  bool cursorShown = false;
  machine.process.onExecute = [this, &cursorShown](const VirtualProcess::ExecCall&) {
    cursorShown = machine.display.cursor.Visible();
    EXPECT_EQ(machine.Row(1).find("main screen"), std::string::npos);
  };
  Start(StartSinglePlayer);
  EXPECT_TRUE(cursorShown);
}

}  // namespace
}  // namespace gk
