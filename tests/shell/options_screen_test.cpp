// The options screen: its four settings and the fake multiplayer choice.
#include <gtest/gtest.h>

#include "platform/keyboard.h"
#include "tests/support/mapper_fixture.h"

namespace gk {
namespace {

// Drives the options screen from the main screen with a script of keys, pauses and checks that is
// queued first and then played while RunMainScreen runs. The key c opens the menu and a digit
// picks a setting; a final Esc at the main screen ends the run. Results are read from the virtual
// display, from the global MapperSettings and from the saved settings file.
constexpr std::uint8_t kCurrent = 0x3F;

class Options : public testing::MainScreenTest {
 protected:
  // The cells of "Never   Always   Ask me" that show the current choice.
  std::string Highlighted() const {
    std::string cells;
    // The range takes in the three words and one cell on either side, so a highlight drawn too
    // wide would add a blank to the result. With no cell highlighted the result is empty.
    for (int column = 41; column <= 65; ++column) {
      if (machine.Attribute(column, 11) == kCurrent)
        cells += static_cast<char>(machine.Char(column, 11));
    }
    return cells;
  }
};

TEST_F(Options, ShowsTheFourSettings) {
  Type("c");
  machine.PushCheck([&] {
    EXPECT_SCREEN(machine.display, R"(
 1|                      *** GORVASH KELBRUN Mapper v1.0 ***
 2|
 3|
 4|
 5|
 6|
 7|
 8|                           ╔═══════════════════════╗
 9|                           ║ (1) Gorvash Directory ║
10|                           ║ (2) Map Directory     ║
11|                           ║ (3) External Program  ║
12|                           ║ (4) Fake Multiplayer  ║
13|                           ╚═══════════════════════╝
14|
15|
16|                                  Change:
17|
18|
19|
20|
21|
22|
23|
24|
25|                      Change <1-4>          Cancel <Esc>
)",
                  R"(
 1|ttttttttttttttttttttttttttTTTTTTTTTTTTTTTttttttttttttttttttttttttttttttttttttttt
 2|
 3|
 4|
 5|
 6|
 7|
 8|                           ppppppppppppppppppppppppp
 9|                           plllllllllllllllllllllllp
10|                           plllllllllllllllllllppppp
11|                           pllllllllllllllllllllllpp
12|                           pllllllllllllllllllllllpp
13|                           ppppppppppppppppppppppppp
14|
15|
16|                                 vvvvvvvvvv
17|
18|
19|
20|
21|
22|
23|
24|
25|tttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttt
)",
                  testing::kMainScreenLegend);
    EXPECT_TRUE(machine.display.cursor.Visible());
    EXPECT_EQ(machine.display.cursor.column, 43);
    EXPECT_EQ(machine.display.cursor.row, 16);
  });
  machine.PushKey(key::kEsc);
  // A key queued without this pause would be flushed while the main screen is drawn, and the
  // second Esc would be lost.
  machine.PushPause(1);
  machine.PushCheck(
      [&] { EXPECT_EQ(machine.Text(19, 5, 5), "Name:") << "the main screen is back"; });
  machine.PushKey(key::kEsc);
  EXPECT_EQ(RunMainScreen(), 0);
}

TEST_F(Options, FakeMultiplayerChoiceMovesOnWithF) {
  // F steps the stored value through 0 Never, 1 Always, 2 Ask me and back to 0: starting at 1,
  // three presses give 2, 0 and 1. Upper and lower case both work, and x changes nothing. Esc
  // keeps the new choice just as Enter does, so "ff" and Esc from 0 end with 2.
  const struct {
    std::uint8_t stored;
    const char* keys;
    // Holds one entry more than there are keys, and the key that leaves the screen counts too: its
    // check still expects the last highlight.
    std::vector<std::string> highlights;  // at the start and after each key
    std::uint8_t result;
  } cases[] = {
      {0, "ff\x1b", {"Never", "Always", "Ask me", "Ask me"}, 2},
      {0, "\r", {"Never", "Never"}, 0},
      {2, "Fx\r", {"Ask me", "Never", "Never", "Never"}, 0},
      {1, "fff\x1b", {"Always", "Ask me", "Never", "Always", "Always"}, 1},
      {7, "f\r", {"", "", ""}, 7},  // a damaged byte stays as it is
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    MapperSettings.FakeMultiplayerAI = c.stored;
    Type("c4");
    // The queued copies of the check all refer to this one counter, so each run of the check takes
    // the next expected highlight.
    std::size_t step = 0;
    const auto check = [&] { EXPECT_EQ(Highlighted(), c.highlights[step++]) << machine.Dump(); };
    machine.PushCheck(check);
    for (const char k : std::string(c.keys)) {
      machine.PushKey(static_cast<std::uint8_t>(k));
      machine.PushCheck(check);
    }
    // The last key returns to the main screen, and the Esc that quits has to wait until that
    // screen reads keys.
    machine.PushPause(1);
    machine.PushKey(key::kEsc);
    EXPECT_EQ(RunMainScreen(), 0);
    // Shows that each queued check really ran; one that was skipped would otherwise go unnoticed.
    EXPECT_EQ(step, c.highlights.size());
    EXPECT_EQ(MapperSettings.FakeMultiplayerAI, c.result);
    const std::string stored = ReadFile("MAPPER/daverave.ini");
    // The size is asserted first because the next line reads offset 429, the last of the 430
    // bytes, where the choice is stored.
    ASSERT_EQ(stored.size(), 430u);
    EXPECT_EQ(static_cast<std::uint8_t>(stored[429]), c.result) << "saved by Esc in the menu";
  }
}

TEST_F(Options, FakeMultiplayerScreenLayout) {
  Type("c4");
  machine.PushCheck([&] {
    EXPECT_SCREEN(machine.display, R"(
 1|                      *** GORVASH KELBRUN Mapper v1.0 ***
 2|
 3|
 4|
 5|
 6|
 7|
 8|
 9|
10|            ╔═════════════════════════════════════════════════════╗
11|            ║  Fake Multiplayer AI       Never   Always   Ask me  ║
12|            ╚═════════════════════════════════════════════════════╝
13|
14|
15|
16|
17|
18|
19|
20|
21|
22|
23|
24|
25|                     Change <F>            Confirm <Enter>
)",
                  R"(
 1|ttttttttttttttttttttttttttTTTTTTTTTTTTTTTttttttttttttttttttttttttttttttttttttttt
 2|
 3|
 4|
 5|
 6|
 7|
 8|
 9|
10|            ppppppppppppppppppppppppppppppppppppppppppppppppppppppp
11|            pplhlllllllllllllllllllppppppcccccppppppppppppppppppppp
12|            ppppppppppppppppppppppppppppppppppppppppppppppppppppppp
13|
14|
15|
16|
17|
18|
19|
20|
21|
22|
23|
24|
25|tttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttt
)",
                  testing::kMainScreenLegend);
  });
  // Enter leaves the choice screen without a change; the Esc after the pause then quits from the
  // main screen.
  machine.PushKey('\r');
  machine.PushPause(1);
  machine.PushKey(key::kEsc);
  RunMainScreen();
}

TEST_F(Options, NewGameDirectoryWithoutGameConfigEndsTheProgram) {
  std::filesystem::create_directories(machine.HostPath("OTHER"));
  // The new directory gets the program but no GORVASH.CFG, so the config file is what the check
  // finds missing.
  WriteFile("OTHER/GK.EXE", "MZ");
  Type("c1");
  machine.PushPause(1);
  machine.PushText("C:\\OTHER\r");
  EXPECT_EQ(RunMainScreen(), 0);
  // Compares the 25 characters of the message only, so the rest of the row is free.
  EXPECT_EQ(machine.Row(3).substr(0, 25), "  GORVASH.CFG not found !") << machine.Dump();
  // The program ends before anything is saved, so the rejected directory does not reach the
  // settings file.
  EXPECT_FALSE(std::filesystem::exists(machine.HostPath("MAPPER/daverave.ini")));
}

TEST_F(Options, NewMapDirectoryBecomesCurrent) {
  std::filesystem::create_directories(machine.HostPath("NEWMAPS"));
  Type("c2");
  machine.PushPause(1);
  machine.PushText("C:\\NEWMAPS\r");
  machine.PushPause(1);
  machine.PushKey(key::kEsc);
  RunMainScreen();
  EXPECT_EQ(MapperSettings.MapDirectory, "C:\\NEWMAPS");
  // The path is typed without a closing backslash: MapDirectory keeps it that way, while
  // BrowseDirectory gets one added.
  EXPECT_EQ(BrowseDirectory, "C:\\NEWMAPS\\");
}

TEST_F(Options, OtherKeysReturnToTheMainScreenUnchanged) {
  // Esc, a digit outside 1 to 4 and a letter each close the menu. The rounds share one machine, so
  // each ends with Esc at the main screen.
  for (const char* keys : {"c\x1b", "c9", "cq"}) {
    SCOPED_TRACE(keys);
    // A copy, not a reference, since the run works on the global record itself.
    const MapperSettingsRecord before = MapperSettings;
    Type(keys);
    machine.PushPause(1);
    machine.PushCheck([&] { EXPECT_EQ(machine.Text(16, 7, 8), "Players:"); });
    machine.PushKey(key::kEsc);
    RunMainScreen();
    EXPECT_EQ(MapperSettings.GameDirectory, before.GameDirectory.View());
    EXPECT_EQ(MapperSettings.FakeMultiplayerAI, before.FakeMultiplayerAI);
  }
}

}  // namespace
}  // namespace gk
