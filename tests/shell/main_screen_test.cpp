/*
 * Draws the main screen on a virtual machine and compares it cell by cell, then watches its alerts
 * and palette fades over time. The layout tests set the global MapperSettings, draw once and read
 * the display; alerts and fades are over when the call returns, so they are caught by clock
 * listeners or in the recorded retrace frames. Drawing has side effects: it writes player and
 * network values into the game's files, drops a usermap that is gone or displaced by a stock
 * level, and uses up a pending fade. Without the game's config it ends the program.
 */
#include <gtest/gtest.h>

#include "platform/keyboard.h"
#include "shell/help_screen.h"
#include "shell/status_line.h"
#include "shell/warp_title.h"
#include "tests/support/mapper_fixture.h"
#include "video/palette.h"

namespace gk {
namespace {

// The high digit is the background and the low one the foreground: 0x6E is yellow on brown, 0x1C
// light red on blue. Adding 0x80 sets the blink bit, which turns the 0x64 of a question into the
// 0xE4 of an alert.
constexpr std::uint8_t kTitle = 0x6E;
constexpr std::uint8_t kPanel = 0x1F;
constexpr std::uint8_t kLabel = 0x1A;
constexpr std::uint8_t kHotkey = 0x1C;
constexpr std::uint8_t kButton = 0x1E;
constexpr std::uint8_t kValue = 0x0F;
constexpr std::uint8_t kNone = 0x08;
constexpr std::uint8_t kCredit = 0x6F;

class MainScreen : public testing::MainScreenTest {
 protected:
  // Draws once without the menu's key loop. The result of Run is dropped, so a drawing that ends
  // the program goes unnoticed here; MissingGameConfigEndsTheProgram calls Run itself to see the
  // code.
  void Draw() {
    machine.Run([](Platform& platform) { DrawMainScreen(platform); });
  }
};

TEST_F(MainScreen, DrawsEveryItemForKnownSettings) {
  MapperSettings.Episode = "2";
  MapperSettings.Level = "7";
  MapperSettings.NoMonsters = 1;
  MapperSettings.ExternalProgram = "C:\\TOOLS\\MAKEMAP.EXE";
  MapperSettings.ExternalProgramName = "MAKEMAP";
  Draw();

  // The first picture holds the characters, the second the colours of the same cells, one letter
  // for an attribute as the legend assigns them. They have to be changed together: a value's bar
  // includes a blank on either side, so Ann takes five v cells, and a longer name would need more.
  EXPECT_SCREEN(machine.display, R"(
 1|                      *** GORVASH KELBRUN Mapper v1.0 ***
 2|
 3|
 4|            ┌─────────────────────────┬─────────────────────────┐
 5|            │     Name:  Ann          │      Warp to Map:       │
 6|            │                         │    Fenmother's Bower    │
 7|            │  Players:  2            │                         │
 8|            │                         │        Usermap:         │
 9|            │   Socket:  0x8849       │          none           │
10|            │                         │                         │
11|            │   Type:  Gorvash Match  │       Skill:  2         │
12|            ├─────────────────────────┼─────────────────────────┤
13|            │   Change Options        │     (*) No Monsters     │
14|            │                         │                         │
15|            │   Change Resolution     │     ( ) Record Demo     │
16|            │                         │                         │
17|            │   Macro Edit            │    External:  MAKEMAP   │
18|            └─────────────────────────┴─────────────────────────┘
19|
20|
21|     ╔═══════════════╗         ╔══════════════╗         ╔══════════════╗
22|     ║ F2 SinglePlay ║         ║ F3 FakeMulti ║         ║ F4 NetLaunch ║
23|     ╚═══════════════╝         ╚══════════════╝         ╚══════════════╝
24|
25|                   Quenwick Mapworks: tools for Kelbrun maps         <F1> Help
)",
                R"(
 1|ttttttttttttttttttttttttttTTTTTTTTTTTTTTTttttttttttttttttttttttttttttttttttttttt
 2|
 3|
 4|            ppppppppppppppppppppppppppppppppppppppppppppppppppppp
 5|            ppppplhlllllvvvvvppppppppppppppplhllllllllllllppppppp
 6|            ppppppppppppppppppppppppppppppvvvvvvvvvvvvvvvvvvvpppp
 7|            pplhllllllllvvvpppppppppppppppppppppppppppppppppppppp
 8|            pppppppppppppppppppppppppppppppppplhllllllllppppppppp
 9|            ppplhlllllllvvvvvvvvppppppppppppppppnnnnnnppppppppppp
10|            ppppppppppppppppppppppppppppppppppppppppppppppppppppp
11|            ppplhlllllvvvvvvvvvvvvvvvppppppppllhlllllvvvppppppppp
12|            ppppppppppppppppppppppppppppppppppppppppppppppppppppp
13|            ppplhllllllllllllllppppppppppppllllllllhllllllllppppp
14|            ppppppppppppppppppppppppppppppppppppppppppppppppppppp
15|            pppllllllllhllllllllllpppppppppllllllllllllhllllppppp
16|            ppppppppppppppppppppppppppppppppppppppppppppppppppppp
17|            ppplllllhllllllppppppppppppppplhlllllllllvvvvvvvvvppp
18|            ppppppppppppppppppppppppppppppppppppppppppppppppppppp
19|
20|
21|     ppppppppppppppppp         pppppppppppppppp         pppppppppppppppp
22|     pbbbbbbbbbbbbbbbp         pbbbbbbbbbbbbbbp         pbbbbbbbbbbbbbbp
23|     ppppppppppppppppp         pppppppppppppppp         pppppppppppppppp
24|
25|tttttttttttttttttttTTTTTTTTttttttttttttttttttttttttttttttttttttttttttttttttttttt
)",
                testing::kMainScreenLegend);
  EXPECT_FALSE(machine.display.cursor.Visible());
}

TEST_F(MainScreen, CentresTheWarpTitleAndTheUsermapOnColumn52) {
  // Levels 1 to 7 of episodes 1 to 3 have titles. Outside these, or with a level that is no
  // number, the warp shows none and a chosen usermap stays.
  const struct {
    const char* episode;
    const char* level;
    bool withUsermap;
    std::string warpTitle;  // expected
    std::string usermap;
  } cases[] = {
      {"1", "3", false, "Tallowmark Works", "none"},
      {"3", "7", true, "Gorvash Undercrypt", "none"},  // a stock level drops the usermap
      {"3", "8", false, "none", "none"},
      {"4", "1", false, "none", "none"},
      {"9", "", true, "none", "ARENA"},
      {"2", "x", false, "none", "none"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("episode ") + c.episode + " level " + c.level);
    // Drawing can reset the name itself and SelectArena leaves a selection behind, so both values
    // are put back before the case sets its own.
    MapperSettings.UsermapName = "none";
    MapperSettings.UsermapPath = "";
    if (c.withUsermap) SelectArena();
    MapperSettings.Episode = c.episode;
    MapperSettings.Level = c.level;
    Draw();
    // Column 52 is the middle of the right panel, whose inside runs from 40 to 64. Halving drops
    // the remainder: 16 letters start at 44, the five of ARENA at 50.
    const int warpColumn = 52 - static_cast<int>(c.warpTitle.size()) / 2;
    const int mapColumn = 52 - static_cast<int>(c.usermap.size()) / 2;
    // The bar begins with a blank one column left of the text, so none stands at 50 and its bar at
    // 49.
    ExpectText(warpColumn - 1, 6, " " + c.warpTitle + " ", c.warpTitle == "none" ? kNone : kValue);
    ExpectText(mapColumn - 1, 9, " " + c.usermap + " ", c.usermap == "none" ? kNone : kValue);
    EXPECT_EQ(WarpTitle, c.warpTitle);
    EXPECT_EQ(MapperSettings.UsermapName, c.usermap);
  }
}

// A host file name can hold BEL, BS, CR and LF: the main screen shows each
// as its glyph in its own cell, and the rest of the screen stays as it is.
TEST_F(MainScreen, UsermapNameWithConsoleControlsStaysInItsCells) {
  // In code page 437 the four controls have glyphs of their own: BEL is •, CR is ♪, LF is ◙ and BS
  // is ◘.
  const std::string name = "B\aC\rL\nS\b";
  // The file has to exist, because drawing drops a usermap whose file is gone.
  WriteFile("MAPS/" + name + ".MAP", "x");
  MapperSettings.UsermapPath = "C:\\MAPS\\" + name + ".MAP";
  MapperSettings.UsermapName = name;
  // Episode 9 has no titles, so no stock level displaces the usermap.
  MapperSettings.Episode = "9";
  Draw();
  // Stops the test if the selection was dropped, since the pictures would then differ in row 9 for
  // a reason unrelated to the glyphs.
  ASSERT_EQ(MapperSettings.UsermapName, name);
  // The eight characters are centred like plain letters, text from column 48 and bar from 47 to
  // 56. A control acted on by the console would have moved the cursor and spoiled other cells.
  EXPECT_SCREEN(machine.display, R"(
 1|                      *** GORVASH KELBRUN Mapper v1.0 ***
 2|
 3|
 4|            ┌─────────────────────────┬─────────────────────────┐
 5|            │     Name:  Ann          │      Warp to Map:       │
 6|            │                         │          none           │
 7|            │  Players:  2            │                         │
 8|            │                         │        Usermap:         │
 9|            │   Socket:  0x8849       │        B•C♪L◙S◘         │
10|            │                         │                         │
11|            │   Type:  Gorvash Match  │       Skill:  2         │
12|            ├─────────────────────────┼─────────────────────────┤
13|            │   Change Options        │     ( ) No Monsters     │
14|            │                         │                         │
15|            │   Change Resolution     │     ( ) Record Demo     │
16|            │                         │                         │
17|            │   Macro Edit            │    External:  none      │
18|            └─────────────────────────┴─────────────────────────┘
19|
20|
21|     ╔═══════════════╗         ╔══════════════╗         ╔══════════════╗
22|     ║ F2 SinglePlay ║         ║ F3 FakeMulti ║         ║ F4 NetLaunch ║
23|     ╚═══════════════╝         ╚══════════════╝         ╚══════════════╝
24|
25|                   Quenwick Mapworks: tools for Kelbrun maps         <F1> Help
)",
                R"(
 1|ttttttttttttttttttttttttttTTTTTTTTTTTTTTTttttttttttttttttttttttttttttttttttttttt
 2|
 3|
 4|            ppppppppppppppppppppppppppppppppppppppppppppppppppppp
 5|            ppppplhlllllvvvvvppppppppppppppplhllllllllllllppppppp
 6|            ppppppppppppppppppppppppppppppppppppnnnnnnppppppppppp
 7|            pplhllllllllvvvpppppppppppppppppppppppppppppppppppppp
 8|            pppppppppppppppppppppppppppppppppplhllllllllppppppppp
 9|            ppplhlllllllvvvvvvvvppppppppppppppvvvvvvvvvvppppppppp
10|            ppppppppppppppppppppppppppppppppppppppppppppppppppppp
11|            ppplhlllllvvvvvvvvvvvvvvvppppppppllhlllllvvvppppppppp
12|            ppppppppppppppppppppppppppppppppppppppppppppppppppppp
13|            ppplhllllllllllllllppppppppppppllllllllhllllllllppppp
14|            ppppppppppppppppppppppppppppppppppppppppppppppppppppp
15|            pppllllllllhllllllllllpppppppppllllllllllllhllllppppp
16|            ppppppppppppppppppppppppppppppppppppppppppppppppppppp
17|            ppplllllhllllllppppppppppppppplhlllllllllnnnnnnpppppp
18|            ppppppppppppppppppppppppppppppppppppppppppppppppppppp
19|
20|
21|     ppppppppppppppppp         pppppppppppppppp         pppppppppppppppp
22|     pbbbbbbbbbbbbbbbp         pbbbbbbbbbbbbbbp         pbbbbbbbbbbbbbbp
23|     ppppppppppppppppp         pppppppppppppppp         pppppppppppppppp
24|
25|tttttttttttttttttttTTTTTTTTttttttttttttttttttttttttttttttttttttttttttttttttttttt
)",
                testing::kMainScreenLegend);
}

TEST_F(MainScreen, StockLevelTitlesFitTheirField) {
  std::size_t longest = 0;
  for (const char* episode : {"1", "2", "3"}) {
    for (int level = 1; level <= 7; ++level) {
      const std::string_view title = StockLevelTitle(episode, level);
      EXPECT_NE(title, "none");
      longest = std::max(longest, title.size());
    }
    // 0 and 8 are the nearest values outside the titled levels.
    EXPECT_EQ(StockLevelTitle(episode, 0), "none");
    EXPECT_EQ(StockLevelTitle(episode, 8), "none");
  }
  // With its two blanks the longest title makes a bar of 20 cells, columns 42 to 61, within the
  // panel's 40 to 64. A longer title has to be measured against that width.
  EXPECT_EQ(longest, 18u);
  // Centred in 80 columns, 41 characters start in column 20, where the alert tests look for the
  // first word.
  EXPECT_EQ(kCreditLine.size(), 41u);
}

TEST_F(MainScreen, DeletedUsermapShowsNone) {
  SelectArena();
  // The file goes but the setting still names it, so the drawing has to notice and reset the name.
  std::filesystem::remove(machine.HostPath("MAPS/ARENA.MAP"));
  Draw();
  EXPECT_EQ(MapperSettings.UsermapName, "none");
  ExpectText(49, 9, " none ", kNone);
}

TEST_F(MainScreen, ExternalProgramWithoutANameShowsAnEmptyBar) {
  MapperSettings.ExternalProgram = "C:\\TOOLS\\X";
  MapperSettings.ExternalProgramName = "";
  Draw();
  // An empty name still gets the two blanks of its bar, columns 54 and 55.
  ExpectText(54, 17, "  ", kValue);
  EXPECT_EQ(machine.Attribute(56, 17), kPanel);
}

TEST_F(MainScreen, PushesPlayerAndNetworkValuesIntoTheGameFiles) {
  MapperSettings.PlayerName = "Bert";
  MapperSettings.NumPlayers = "4";
  // Nothing is saved here: drawing alone brings the lines in the game's files up to date.
  Draw();
  EXPECT_TRUE(HasLine("GAME/GORVASH.CFG", "PlayerName = \"Bert\""));
  EXPECT_TRUE(HasLine("GAME/COMMIT.DAT", "NUMPLAYERS = 4"));
  EXPECT_TRUE(HasLine("GAME/COMMIT.DAT", "SOCKETNUMBER = 0x8849"));
}

TEST_F(MainScreen, MissingGameConfigEndsTheProgram) {
  std::filesystem::remove(machine.HostPath("GAME/GORVASH.CFG"));
  const auto code = machine.Run([](Platform& platform) { DrawMainScreen(platform); });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(machine.Row(3).substr(0, 25), "  GORVASH.CFG not found !");
}

TEST_F(MainScreen, RestoreStatusLineAfterAnAlert) {
  machine.Run([](Platform& platform) {
    DrawMainScreen(platform);
    ShowStatusAlert(platform, "No Map selected !");
  });
  ASSERT_EQ(machine.speaker.tones.size(), 1u);
  EXPECT_EQ(machine.speaker.tones[0], (RecordingSpeaker::Tone{90, 0, 80}));
  // Drawing takes no virtual time, so the clock holds just the 80 of the buzz and the 2200 for
  // which the alert stands.
  EXPECT_EQ(machine.clock.Now(), 80u + 2200u);
  ExpectText(20, 25, "Quenwick", 0x6F);
}

TEST_F(MainScreen, AlertBlinksOnTheStatusLineForItsTime) {
  std::string shown;
  std::uint8_t attribute = 0;
  // The alert is up while the platform waits its 2200 ms after the buzz.
  machine.clock.AddListener([&](std::uint64_t now) {
    // The listener is called as the clock reaches the end of the wait, before ShowStatusAlert goes
    // on to restore the line. Read after the call, row 25 would show the credit line again.
    if (now == 80 + 2200) {
      shown = machine.Row(25);
      attribute = machine.Attribute(1, 25);
    }
  });
  machine.Run([](Platform& platform) {
    DrawMainScreen(platform);
    ShowStatusAlert(platform, "IPX not loaded !");
  });
  // Index 31 is column 32, so the 16 characters take columns 32 to 47.
  EXPECT_EQ(shown.substr(31, 16), "IPX not loaded !");
  EXPECT_EQ(attribute, 0xE4);
}

TEST_F(MainScreen, KeyTypedDuringAnAlertNeitherShortensNorAnswersIt) {
  // The wait runs from 80 to 2280, so a key at 500 arrives while the alert is up.
  machine.PushPause(500);
  machine.PushKey('x');
  std::uint8_t attributeLate = 0;
  machine.clock.AddListener([&](std::uint64_t now) {
    // Keeps the first sample from 2000 on, with 0 meaning none yet. Without that condition a later
    // sample could replace it with the colour of the restored line.
    if (now >= 2000 && attributeLate == 0) attributeLate = machine.Attribute(1, 25);
  });
  // The checks stand inside Run so that the waiting key can be read from the same keyboard right
  // after the alert.
  machine.Run([&](Platform& platform) {
    DrawMainScreen(platform);
    ShowStatusAlert(platform, "No Map selected !");
    EXPECT_EQ(machine.clock.Now(), 80u + 2200u) << "the alert stays its whole time";
    ExpectText(20, 25, "Quenwick", 0x6F);
    EXPECT_EQ(platform.keyboard.ReadKey(), 'x') << "the key waits for the menu";
  });
  EXPECT_EQ(attributeLate, 0xE4);
}

// The palette as mode 3 loads it, for comparing fades with.
Palette DefaultPalette() {
  // A Dac of its own, so that loading it neither changes the machine's palette nor adds to its
  // count of writes.
  Dac dac;
  LoadDefaultPalette(dac);
  return dac.entries;
}

// The 768 bytes are 256 colours of three components, and a single component above 0 makes the
// palette not black.
bool Black(const std::array<std::uint8_t, 768>& dac) {
  return std::all_of(dac.begin(), dac.end(), [](std::uint8_t v) { return v == 0; });
}

TEST_F(MainScreen, FadesInFromBlackOnlyWhenPending) {
  FadeInPending = true;
  Draw();
  // A reference, not a copy, so the size checked after the second Draw would include frames added
  // by it.
  const auto& frames = machine.retrace.frames;
  ASSERT_EQ(frames.size(), 31u) << "30 steps: 31 passes, one per retrace";
  EXPECT_TRUE(Black(frames.front().dac)) << "drawn on a black palette";
  const Palette normal = DefaultPalette();
  // Colour 63 (white) half way: 63 * 15 / 30.
  EXPECT_EQ(frames[16].dac[63 * 3], 31);
  EXPECT_EQ(machine.display.dac.entries, normal);
  // The drawing lowers the flag itself; another fade needs it raised anew.
  EXPECT_FALSE(FadeInPending);
  EXPECT_EQ(machine.Text(27, 1, 15), "GORVASH KELBRUN");

  Draw();
  EXPECT_EQ(frames.size(), 31u) << "a second drawing does not fade";
}

TEST_F(MainScreen, NoFadeAfterASubScreen) {
  FadeInPending = true;
  TypeExtended(scan::kF1, 1000);
  machine.PushPause(500);  // the banner runs
  machine.PushKey('q');
  Type("o");
  machine.PushKey(27);  // leaves the macro editor
  machine.PushPause(1);
  machine.PushCheck([&] {
    const auto& frames = machine.retrace.frames;
    // The first two: the black palette before the fade and its first pass.
    const auto lastBlack =
        std::find_if(frames.rbegin(), frames.rend(), [](const auto& f) { return Black(f.dac); });
    // Searched from the end, the distance to rend is the number of frames up to and including the
    // last black one, so 2 means that frame 1 was the last. A fade on return from the help or the
    // editor would add a later black frame and raise the number; no black frame at all would give
    // 0.
    EXPECT_EQ(frames.rend() - lastBlack, 2) << "only the first drawing starts from black";
    EXPECT_GT(frames.size(), 31u) << "the banner ran";
    EXPECT_EQ(machine.display.text.rows, 25) << "the help returns in 25 lines";
    EXPECT_EQ(machine.Text(27, 1, 15), "GORVASH KELBRUN");
  });
  machine.PushKey(27);
  EXPECT_EQ(RunMainScreen(), 0);
}

}  // namespace
}  // namespace gk
