// The help screen: its key help in fifty rows, the banner running below it, and the key that ends
// it.

#include <gtest/gtest.h>
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "platform/virtual/pattern_font.h"
#include "platform/virtual/virtual_platform.h"
#include "shell/help_screen.h"
#include "shell/status_line.h"
#include "tests/support/golden_screen.h"

namespace gk {

namespace {

// Runs the help screen on a virtual machine and checks the picture, the running banner and what is
// left when a key ends it. Each test first queues pauses, checks and keys, which play in that
// order while the help runs, and only then starts it. Checks in the queue see the help while it is
// up; those after the run see the restored screen. The machine's clock and retrace counter give
// the timing.
constexpr std::uint8_t kText = 0x0A;
constexpr std::uint8_t kWhite = 0x0F;
constexpr std::uint8_t kRed = 0x0C;

class HelpScreen : public ::testing::Test {
 protected:
  void SetUp() override { vp.clock.SetTimeLimit(120'000); }

  void Show() {
    // Returns only when the help has ended, so everything that is to happen during it, the closing
    // key included, must be queued before this call.
    vp.Run([](Platform& platform) { ShowHelpScreen(platform); });
  }

  // Cells of the banner area (rows 33-50) that hold a dot glyph.
  int DotCells() const {
    // Counts the dots and on the way checks the whole area, so even a caller that expects no dots
    // learns of stray characters.
    int dots = 0;
    for (int row = 33; row <= 50; ++row) {
      for (int column = 1; column <= 80; ++column) {
        const std::uint8_t c = vp.Char(column, row);
        // Eight codes, one for each pixel row in which the wave can cross a text cell.
        if (c >= 128 && c <= 135) {
          ++dots;
          // Wave heights of 285 to 315 put the top dot in rows 35 to 39 from 0. The eighth dot
          // lies 7 rows lower, at most in row 46, which gives 36 to 47 counted from 1.
          EXPECT_TRUE(row >= 36 && row <= 47) << "dot on row " << row;
          EXPECT_EQ(vp.Attribute(column, row), kText);
        } else {
          // Row 50 is let off because the message about a missing font stands there.
          EXPECT_TRUE(c == ' ' || row == 50) << "code " << int(c) << " at " << column << "," << row;
        }
      }
    }
    return dots;
  }

  // Outlives the run, so display, clock and keyboard can still be read after the help has
  // returned.
  VirtualPlatform vp;
};

// Maps the letters of the attribute picture to attribute bytes. A blank stands for the normal text
// attribute, so empty places in the picture are compared as well.
constexpr testing::AttributeLegend kHelpLegend{
    {' ', kText}, {'w', kWhite}, {'r', kRed}, {'t', 0x6E}, {'T', 0x6F}};

TEST_F(HelpScreen, ShowsTheKeyTableInFiftyRows) {
  // Has to run while the help is up: on leaving, the display goes back to 25 rows and the dot
  // glyphs are dropped.
  vp.PushCheck([&] {
    ASSERT_EQ(vp.display.mode, VideoMode::Text80x50);
    ASSERT_EQ(vp.display.text.rows, 50);
    // The banner below the credit line moves: its own tests check it.
    Display table = vp.display;
    // Blanks characters only, and only in the copy. The attributes of these rows stay as they were
    // and are still compared.
    for (int row = 33; row <= 50; ++row) {
      for (int column = 1; column <= 80; ++column) table.text.Character(column, row) = ' ';
    }
    EXPECT_SCREEN(table, R"(
 1|                          GORVASH KELBRUN Mapper Help
 2|
 3|
 4|  Main Menu:                                  Usermap Screen:
 5|
 6|    N  -> Name of Player                         ENTER  -> Select Map
 7|    P  -> Playernumber                            HOME  -> Mark first entry
 8|    S  -> Socketnumber                             END  -> Mark last entry
 9|    T  -> Type of Multiplayer Game                 ESC  -> Back to Menu
10|    C  -> Change Options                           INS  -> Enter Comment
11|    R  -> Change Resolution                        DEL  -> Erase Map
12|    O  -> Edit Textmacros                          TAB  -> View Map
13|    W  -> Warp to an Original Map                ALT-I  -> Show Map-Info
14|    U  -> Usermap selection                      ALT-S  -> Send Map
15|    K  -> Skill Level                            ALT-R  -> Receive Map
16|    M  -> No Monsters                            ALT-A  -> Send all Maps
17|    D  -> Record a Demo                          ALT-M  -> Send multiple Maps
18|    E  -> Launch External Program                  A-Z  -> QuickFind Map
19|                                                 BKSPC  -> Jump to Map-Dir
20|   F1  -> This Help
21|   F2  -> Launch a SinglePlayer Game
22|   F3  -> Launch a FakeMulti Game             Map Preview:
23|   F4  -> Launch a Network Game
24|                                                ARROWS  -> Move Map
25|  TAB  -> View selected Usermap                 A,NUM+  -> Zoom in
26|ALT-I  -> Show info about Usermap               Y,NUM-  -> Zoom out
27|ALT-S  -> Send selected Usermap                 C,NUM5  -> Reset Map
28|                                               ESC,TAB  -> Exit Preview
29|  ESC  -> Quit Mapper
30|
31|
32|                   Quenwick Mapworks: tools for Kelbrun maps
33|
34|
35|
36|
37|
38|
39|
40|
41|
42|
43|
44|
45|
46|
47|
48|
49|
50|
)",
                  R"(
 1|ttttttttttttttttttttttttttTTTTTTTTTTTTTTTttttttttttttttttttttttttttttttttttttttt
 2|
 3|
 4|  wwwwwwwwww                                  wwwwwwwwwwwwwww
 5|
 6|   rrr                                           rrrrr
 7|   rrr                                            rrrr
 8|   rrr                                             rrr
 9|   rrr                                             rrr
10|   rrr                                             rrr
11|   rrr                                             rrr
12|   rrr                                             rrr
13|   rrr                                           rrrrr
14|   rrr                                           rrrrr
15|   rrr                                           rrrrr
16|   rrr                                           rrrrr
17|   rrr                                           rrrrr
18|   rrr                                             rrr
19|                                             rrrrrrrrr
20|   rr
21|   rr
22|   rr                                         wwwwwwwwwwwwww
23|   rr
24|                                                rrrrrr
25|  rrr                                           rrrrrr
26|rrrrr                                           rrrrrrr
27|rrrrr                                           rrrrrrrr
28|                                               rrrrrrrr
29|  rrr
30|
31|
32|tttttttttttttttttttTTTTTTTTttttttttttttttttttttttttttttttttttttttttttttttttttttt
33|
34|
35|
36|
37|
38|
39|
40|
41|
42|
43|
44|
45|
46|
47|
48|
49|
50|
)",
                  kHelpLegend);
    // Glyph 128 + r has only pixel row r set, in its two rightmost pixels (0x03). A height of 300
    // thus shows as glyph 132 in text row 37 from 0: 37 * 8 + 4 = 300.
    for (int r = 0; r < 8; ++r) {
      const GlyphOverride& glyph = vp.display.glyphs[128 + r];
      ASSERT_TRUE(glyph.active) << "glyph " << 128 + r;
      for (int pixelRow = 0; pixelRow < 8; ++pixelRow) {
        EXPECT_EQ(glyph.rows[pixelRow], pixelRow == r ? 0x03 : 0x00) << 128 + r;
      }
    }
    // The neighbours on both sides show that no more than the eight codes were redefined.
    EXPECT_FALSE(vp.display.glyphs[127].active);
    EXPECT_FALSE(vp.display.glyphs[136].active);
    EXPECT_FALSE(vp.display.cursor.Visible());
  });
  // Queued behind the check, since the key closes the screen that the check looks at.
  vp.PushKey('q');
  Show();
}

TEST_F(HelpScreen, BannerDrawsDotsOnlyInItsRows) {
  // Twelve blanks come first: 96 frames before the first star.
  vp.PushPause(3000);
  // A character takes 8 * 1000 / 70 = 114 ms and a pause of up to 10 ms, so the twelve blanks are
  // through after about 1500 ms. At 3000 ms stars and text have had time to come in.
  vp.PushCheck([&] { EXPECT_GT(DotCells(), 20); });
  vp.PushKey('q');
  Show();
}

TEST_F(HelpScreen, KeyEndsTheAnimationAfterTheCurrentCharacter) {
  std::uint64_t keyArrives = 0;
  // Taken from the clock inside the queue, because the key comes 1000 ms after this check has run,
  // not after the start of the test.
  vp.PushCheck([&] { keyArrives = vp.clock.Now() + 1000; });
  vp.PushPause(1000);
  vp.PushKey('q');
  Show();
  // A remainder would mean that the key had cut a character off between two of its pixel columns.
  EXPECT_EQ(vp.retrace.waits % 8, 0u) << "every character gets its eight frames";
  // The end must fall between the key's arrival and 114 + 1 + 10 = 125 ms after it, the 1 making
  // up for the division's lost fraction.
  EXPECT_GE(vp.clock.Now(), keyArrives);
  // At most one character's frames and the pause behind it.
  EXPECT_LE(vp.clock.Now(), keyArrives + 8 * 1000 / 70 + 1 + 10);
  EXPECT_EQ(vp.keyboard.Remaining(), 0u) << "the key is consumed";
  EXPECT_EQ(vp.display.mode, VideoMode::Text80x25);
  EXPECT_EQ(vp.display.text.rows, 25);
  // Codes 128 to 135 must show the normal font again, or later screens would draw dots in place of
  // these characters.
  for (int code = 128; code <= 135; ++code) EXPECT_FALSE(vp.display.glyphs[code].active);
}

TEST_F(HelpScreen, ScanCodeOfAnExtendedKeyStaysForTheCaller) {
  vp.PushPause(200);
  // An extended key is read in two parts, the scan code second. The help takes just the first
  // part, so the caller can still act on F1.
  vp.PushExtended(scan::kF1);
  vp.Run([](Platform& platform) {
    ShowHelpScreen(platform);
    // Stops here if nothing is waiting, so that ReadKey is not called on an empty keyboard.
    ASSERT_TRUE(platform.keyboard.KeyPressed());
    EXPECT_EQ(platform.keyboard.ReadKey(), scan::kF1);
  });
}

TEST_F(HelpScreen, MissingFontStillShowsTheHelpAndSaysWhy) {
  // Both are set before the run, since the help asks for the font while it starts.
  vp.font.available = false;
  vp.font.problemText = "no 8x8 font file found";
  vp.PushPause(3000);
  vp.PushCheck([&] {
    EXPECT_EQ(vp.Text(27, 1, 27), "GORVASH KELBRUN Mapper Help");
    EXPECT_NE(vp.Row(50).find("no 8x8 font file found"), std::string::npos) << vp.Dump();
    // The same 3000 ms bring dots when the font is there, so a count of zero means that no banner
    // runs, not that its leading blanks are still passing.
    EXPECT_EQ(DotCells(), 0);
  });
  vp.PushKey('q');
  Show();
  // The way out without a font must restore the 25 rows as well.
  EXPECT_EQ(vp.display.text.rows, 25);
}

}  // namespace

}  // namespace gk
