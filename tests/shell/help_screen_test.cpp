// The help screen: its key help, its banner and the sine wave.

#include <gtest/gtest.h>
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/virtual/pattern_font.h"
#include "platform/virtual/virtual_platform.h"
#include "shell/help_screen.h"
#include "shell/status_line.h"
#include "tests/support/golden_screen.h"
#include "textui/keys.h"

namespace gk {

namespace {

// The high four bits of these attributes are 0, a black background; the low four choose the text
// colour.
constexpr std::uint8_t kText = 0x0A;
constexpr std::uint8_t kWhite = 0x0F;
constexpr std::uint8_t kRed = 0x0C;

// Runs the whole help screen on a virtual machine. A test queues pauses, checks and keys first and
// then calls Show, which comes back when a queued key has ended the screen.
class HelpScreen : public ::testing::Test {
 protected:
  // The banner moves until a key comes, so the limit, in milliseconds of the virtual clock, ends a
  // run whose key goes missing.
  void SetUp() override { vp.clock.SetTimeLimit(120'000); }

  void Show() {
    vp.Run([](Platform& platform) { ShowHelpScreen(platform); });
  }

  // Cells of the banner area (rows 33-50) that hold a dot glyph.
  int DotCells() const {
    // Checks while it counts: a dot outside rows 36 to 47 or in another attribute fails the
    // calling test, even if the count is as expected.
    int dots = 0;
    for (int row = 33; row <= 50; ++row) {
      for (int column = 1; column <= 80; ++column) {
        const std::uint8_t c = vp.Char(column, row);
        // The eight dot glyphs have the codes 128 to 135, one for each pixel line of a cell.
        if (c >= 128 && c <= 135) {
          ++dots;
          EXPECT_TRUE(row >= 36 && row <= 47) << "dot on row " << row;
          EXPECT_EQ(vp.Attribute(column, row), kText);
        } else {
          // Row 50 may hold other characters because the message about a missing font appears
          // there.
          EXPECT_TRUE(c == ' ' || row == 50) << "code " << int(c) << " at " << column << "," << row;
        }
      }
    }
    return dots;
  }

  VirtualPlatform vp;
};

// Letters of the attribute picture below and the attribute bytes they stand for. A blank means the
// plain text attribute, not an unchecked cell.
constexpr testing::AttributeLegend kHelpLegend{
    {' ', kText}, {'w', kWhite}, {'r', kRed}, {'t', 0x6E}, {'T', 0x6F}};

TEST_F(HelpScreen, ShowsTheKeyTableInFiftyRows) {
  vp.PushCheck([&] {
    ASSERT_EQ(vp.display.mode, VideoMode::Text80x50);
    ASSERT_EQ(vp.display.text.rows, 50);
    // The banner below the credit line moves: its own tests check it.
    Display table = vp.display;
    // Blanks characters in the copy but leaves their attributes, so the picture still checks the
    // colours of the banner area.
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
    // Glyph 128 + r has pixel line r set and the others empty, so the choice of glyph moves a dot
    // up or down within its cell. 0x03 sets the two rightmost pixels.
    for (int r = 0; r < 8; ++r) {
      const GlyphOverride& glyph = vp.display.glyphs[128 + r];
      ASSERT_TRUE(glyph.active) << "glyph " << 128 + r;
      for (int pixelRow = 0; pixelRow < 8; ++pixelRow) {
        EXPECT_EQ(glyph.rows[pixelRow], pixelRow == r ? 0x03 : 0x00) << 128 + r;
      }
    }
    // The neighbours on both sides keep their normal shape: exactly the codes 128 to 135 are
    // replaced.
    EXPECT_FALSE(vp.display.glyphs[127].active);
    EXPECT_FALSE(vp.display.glyphs[136].active);
    EXPECT_FALSE(vp.display.cursor.Visible());
  });
  vp.PushKey('q');
  Show();
}

// Every line of the table stands where the table says and nothing else is
// written above the credit line.
TEST_F(HelpScreen, WritesNothingButTheTableAboveTheCreditLine) {
  vp.PushCheck([&] {
    // Entry 0 stays unused so that screen rows, which count from 1, can index directly; columns
    // need the -1.
    std::vector<std::string> screen(33, std::string(80, ' '));
    std::vector<std::vector<std::uint8_t>> attributes(33, std::vector<std::uint8_t>(80, kText));
    for (const HelpLine& line : kHelpLines) {
      screen[line.row].replace(static_cast<std::size_t>(line.column - 1), line.text.size(),
                               line.text);
      // The painted span is separate from the text, as with a key name in red followed by a plain
      // description.
      for (int c = line.firstPainted; c <= line.lastPainted; ++c) {
        attributes[line.row][c - 1u] = line.attribute;
      }
    }
    // Rows 1 and 32 hold the title and the credit line, which are not compared here.
    for (int row = 2; row <= 31; ++row) {
      EXPECT_EQ(vp.Row(row), screen[row]) << "row " << row;
      for (int column = 1; column <= 80; ++column) {
        EXPECT_EQ(vp.Attribute(column, row), attributes[row][column - 1u])
            << "row " << row << " column " << column;
      }
    }
  });
  vp.PushKey(' ');
  Show();
}

TEST_F(HelpScreen, BannerDrawsDotsOnlyInItsRows) {
  // Twelve blanks come first: 96 frames before the first star.
  vp.PushPause(3000);
  // A character takes about 124 ms, eight frames at 70 a second and a short pause. The 3000 ms
  // therefore hold about 24 characters, twice the leading blanks.
  vp.PushCheck([&] { EXPECT_GT(DotCells(), 20); });
  vp.PushKey('q');
  Show();
}

TEST_F(HelpScreen, KeyEndsTheAnimationAfterTheCurrentCharacter) {
  std::uint64_t keyArrives = 0;
  // The check runs just before the queued pause, so the key becomes available 1000 ms after the
  // time read here.
  vp.PushCheck([&] { keyArrives = vp.clock.Now() + 1000; });
  vp.PushPause(1000);
  vp.PushKey('q');
  Show();
  // A key that arrives in the middle of a character must not cut it short, or the count of retrace
  // waits would leave a remainder.
  EXPECT_EQ(vp.retrace.waits % 8, 0u) << "every character gets its eight frames";
  EXPECT_GE(vp.clock.Now(), keyArrives);
  // At most one character's frames and the pause behind it.
  EXPECT_LE(vp.clock.Now(), keyArrives + 8 * 1000 / 70 + 1 + 10);
  // The help has to undo what it set up: the key is gone, the 25 rows are back and the dot glyphs
  // are released.
  EXPECT_EQ(vp.keyboard.Remaining(), 0u) << "the key is consumed";
  EXPECT_EQ(vp.display.mode, VideoMode::Text80x25);
  EXPECT_EQ(vp.display.text.rows, 25);
  for (int code = 128; code <= 135; ++code) EXPECT_FALSE(vp.display.glyphs[code].active);
}

// An extended key arrives as two codes, a zero and then the scan code. The help takes just the
// first, so the caller finds the second waiting and can act on F1.
TEST_F(HelpScreen, ScanCodeOfAnExtendedKeyStaysForTheCaller) {
  vp.PushPause(200);
  vp.PushExtended(scan::kF1);
  vp.Run([](Platform& platform) {
    ShowHelpScreen(platform);
    ASSERT_TRUE(platform.keyboard.KeyPressed());
    EXPECT_EQ(platform.keyboard.ReadKey(), scan::kF1);
  });
}

TEST_F(HelpScreen, MissingFontStillShowsTheHelpAndSaysWhy) {
  // Makes loading the font fail with this text, which has to reach the user on row 50.
  vp.font.available = false;
  vp.font.problemText = "no 8x8 font file found";
  vp.PushPause(3000);
  vp.PushCheck([&] {
    EXPECT_EQ(vp.Text(27, 1, 27), "GORVASH KELBRUN Mapper Help");
    EXPECT_NE(vp.Row(50).find("no 8x8 font file found"), std::string::npos) << vp.Dump();
    // By this time the banner would show stars if it had a font, so a count of 0 is not merely the
    // leading blanks.
    EXPECT_EQ(DotCells(), 0);
  });
  vp.PushKey('q');
  Show();
  EXPECT_EQ(vp.display.text.rows, 25);
}

}  // namespace

namespace {

TEST(SineTable, SamplesAndRange) {
  const SineTable sine = ComputeSineTable();
  // Spot checks along the curve: it rises from 300 to 315 at entry 64, falls to 285 at 191 and is
  // back at 300 at the end.
  const struct {
    int index;
    int height;
  } cases[] = {{0, 300}, {2, 301}, {10, 304}, {19, 307}, {64, 315}, {191, 285}, {255, 300}};
  for (const auto& c : cases) EXPECT_EQ(sine[c.index], c.height) << "entry " << c.index;
  EXPECT_EQ(*std::min_element(sine.begin(), sine.end()), 285);
  EXPECT_EQ(*std::max_element(sine.begin(), sine.end()), 315);
}

TEST(BannerPhase, RunsThroughAllValuesWithPeriod256) {
  BannerState banner;
  std::vector<int> seen;
  for (int frame = 0; frame < 256; ++frame) {
    // The value is stored before the step, so seen[n] is the phase after n steps and seen[0] the
    // starting value.
    seen.push_back(banner.phase);
    AdvancePhase(banner);
  }
  EXPECT_EQ(banner.phase, 0) << "back to the start after 256 frames";
  // A set drops duplicates, so a size of 256 proves that no phase came twice.
  EXPECT_EQ(std::set<int>(seen.begin(), seen.end()).size(), 256u);
  const std::vector<int> start(seen.begin(), seen.begin() + 5);
  EXPECT_EQ(start, (std::vector<int>{0, 253, 250, 247, 244}));
  // 0, 253, ... 4, 1, 254, ... 2, 255, 252, ... 3.
  EXPECT_EQ(seen[85], 1);
  // The steps do not land on 0 early: 85 of them take off 255 and leave 1, and the next wraps
  // round to 254.
  EXPECT_EQ(seen[86], 254);
  EXPECT_EQ(seen[170], 2);
  EXPECT_EQ(seen[171], 255);
  EXPECT_EQ(seen[255], 3);
}

TEST(BannerPhase, WaveIndexStaysBelow255) {
  int highest = 0;
  for (int phase = 0; phase < 256; ++phase) {
    for (int column = 0; column < kScreenColumns; ++column) {
      // Covers each pair of column and phase, as the index must stay inside the sine table for all
      // of them.
      highest = std::max(highest, WaveIndex(column, static_cast<std::uint8_t>(phase)));
    }
  }
  EXPECT_EQ(highest, 254);
  // 79 + 255 = 334, and 334 - 255 = 79, the index that phase 0 gives for this column.
  EXPECT_EQ(WaveIndex(79, 255), 79) << "(79 + 255) mod 255";
  EXPECT_EQ(WaveIndex(0, 255), 0);
}

TEST(BannerText, RepeatsAfterItsLastCharacter) {
  BannerState banner;
  std::string text;
  // 42 characters twice and one more make 85 calls; the last one must return the first character,
  // a blank.
  for (std::size_t i = 0; i < kBannerText.size() * 2 + 1; ++i) {
    text += static_cast<char>(NextBannerCharacter(banner));
  }
  EXPECT_EQ(text, std::string(kBannerText) + std::string(kBannerText) + " ");
  EXPECT_EQ(kBannerText.size(), 42u);
}

// A screen whose every cell holds 'x' in attribute 5Ah, so that each write
// of the banner shows.
TextMemory MarkedScreen() {
  TextMemory screen;
  // The banner reaches down to row 47, so the screen needs the 50-row layout.
  screen.rows = 50;
  for (std::size_t i = 0; i < screen.bytes.size(); i += 2) {
    screen.bytes[i] = 'x';
    screen.bytes[i + 1] = 0x5A;
  }
  return screen;
}

// Returns cell numbers counted from 0, row by row. It also fails the test if an attribute changed,
// since the banner may write characters only.
std::set<std::size_t> CellsNotMarked(const TextMemory& screen) {
  std::set<std::size_t> cells;
  for (std::size_t i = 0; i < screen.bytes.size(); i += 2) {
    EXPECT_EQ(screen.bytes[i + 1], 0x5A) << "attribute of cell " << i / 2 << " touched";
    if (screen.bytes[i] != 'x') cells.insert(i / 2);
  }
  return cells;
}

TEST(BannerFrame, DrawsDotGlyphsOnTheWave) {
  const SineTable sine = ComputeSineTable();
  BannerState banner;
  banner.dots[0][0] = true;   // column 0: height 300, row 300 / 8 = 37 from 0
  // Matrix row 7 lies seven text rows below the top of its column: 315 / 8 = 39, and 39 + 7 = 46
  // counted from 0.
  banner.dots[7][64] = true;  // column 64: height 315, rows 39 to 46
  TextMemory screen = MarkedScreen();
  DrawBannerFrame(banner, sine, screen);
  EXPECT_EQ(screen.Character(1, 38), kFirstDotGlyph + 300 % 8);
  EXPECT_EQ(screen.Character(65, 47), kFirstDotGlyph + 315 % 8);
  EXPECT_EQ(CellsNotMarked(screen).size(), 2u) << "only cells with a dot are written";
}

// Draws a frame on a marked screen; the cells it wrote.
std::set<std::size_t> DrawnCells(BannerState& banner, const SineTable& sine) {
  // A new screen for each call leaves no traces of earlier frames, so what CellsNotMarked finds
  // comes from this drawing alone.
  TextMemory screen = MarkedScreen();
  DrawBannerFrame(banner, sine, screen);
  return CellsNotMarked(screen);
}

TEST(BannerFrame, EraseBlanksExactlyTheCellsOfThePreviousFrame) {
  const SineTable sine = ComputeSineTable();
  BannerState banner;
  // With the whole matrix lit, each frame writes the largest number of cells, and a cell that the
  // erase forgets cannot hide behind an unlit dot.
  for (auto& row : banner.dots) row.fill(true);

  TextMemory screen = MarkedScreen();
  // A state that has not been drawn yet remembers no cells, so erasing it must leave the screen
  // alone.
  EraseBannerFrame(banner, screen);
  EXPECT_TRUE(CellsNotMarked(screen).empty()) << "nothing to erase before the first frame";

  std::set<std::size_t> drawn = DrawnCells(banner, sine);
  // 300 frames go past the 256 of a full phase cycle, so the wrap back to the start is covered
  // too.
  for (int frame = 0; frame < 300; ++frame) {
    ASSERT_EQ(drawn.size(), static_cast<std::size_t>(kBannerCells));
    for (const std::size_t cell : drawn) {
      // The lowest height, 285, gives row 35 from 0 for the top of a column; the highest, 315,
      // gives 39, and seven more rows end at 46. Counted from 1 that is 36 to 47.
      const int row = static_cast<int>(cell) / kScreenColumns + 1;
      ASSERT_TRUE(row >= 36 && row <= 47) << "banner cell on row " << row;
    }
    AdvancePhase(banner);
    // The erase goes to a freshly marked screen, where its blanks can be told from cells it did
    // not touch.
    TextMemory next = MarkedScreen();
    EraseBannerFrame(banner, next);
    const std::set<std::size_t> erased = CellsNotMarked(next);
    ASSERT_EQ(erased, drawn) << "frame " << frame;
    for (const std::size_t cell : erased) ASSERT_EQ(next.bytes[cell * 2], ' ');
    // Draws after the erase, because drawing replaces the remembered cells that the erase depends
    // on.
    drawn = DrawnCells(banner, sine);
  }
}

TEST(BannerFrame, ShiftsFontColumnsInFromTheRight) {
  Font8x8 font{};
  PatternFontRom rom;
  std::string problem;
  ASSERT_TRUE(rom.Load8x8(font, problem));
  BannerState banner;
  // One call moves the matrix one column to the left and fills the last one, so a whole character
  // needs eight calls in pixel order.
  for (int pixel = 0; pixel < 8; ++pixel) ShiftInPixelColumn(banner, font, 'G', pixel);
  for (int k = 0; k < 8; ++k) {
    for (int pixel = 0; pixel < 8; ++pixel) {
      const bool set = (PatternFontRom::Row('G', k) & (0x80 >> pixel)) != 0;
      EXPECT_EQ(banner.dots[k][72 + pixel], set) << "row " << k << " pixel " << pixel;
    }
    // The 72 columns to the left were empty at the start and must still be so after eight shifts.
    for (int l = 0; l < 72; ++l) EXPECT_FALSE(banner.dots[k][l]);
  }
}

}  // namespace

}  // namespace gk
