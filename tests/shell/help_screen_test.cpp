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
#include "textui/keys.h"

namespace gk {

namespace {

constexpr std::uint8_t kText = 0x0A;
constexpr std::uint8_t kWhite = 0x0F;
constexpr std::uint8_t kRed = 0x0C;

class HelpScreen : public ::testing::Test {
 protected:
  void SetUp() override { vp.clock.SetTimeLimit(120'000); }

  void Show() {
    vp.Run([](Platform& platform) { ShowHelpScreen(platform); });
  }

  // Cells of the banner area (rows 33-50) that hold a dot glyph.
  int DotCells() const {
    int dots = 0;
    for (int row = 33; row <= 50; ++row) {
      for (int column = 1; column <= 80; ++column) {
        const std::uint8_t c = vp.Char(column, row);
        if (c >= 128 && c <= 135) {
          ++dots;
          EXPECT_TRUE(row >= 36 && row <= 47) << "dot on row " << row;
          EXPECT_EQ(vp.Attribute(column, row), kText);
        } else {
          EXPECT_TRUE(c == ' ' || row == 50) << "code " << int(c) << " at " << column << "," << row;
        }
      }
    }
    return dots;
  }

  VirtualPlatform vp;
};

// Whole rows of the help, as the player reads them: every line on the row,
// and the columns painted for it.
struct ExpectedLine {
  int column;
  const char* text;
  int firstPainted;
  int lastPainted;
  std::uint8_t attribute;
};
struct ExpectedRow {
  int row;
  std::vector<ExpectedLine> lines;
};

TEST_F(HelpScreen, ShowsTheKeyTableInFiftyRows) {
  const std::vector<ExpectedRow> rows = {
      {4, {{2, " Main Menu:", 3, 12, kWhite}, {47, "Usermap Screen:", 47, 61, kWhite}}},
      {6,
       {{1, "    N  -> Name of Player", 4, 6, kRed}, {50, "ENTER  -> Select Map", 50, 54, kRed}}},
      {12, {{1, "    O  -> Edit Textmacros", 4, 6, kRed}, {52, "TAB  -> View Map", 52, 54, kRed}}},
      {19, {{46, "    BKSPC  -> Jump to Map-Dir", 46, 54, kRed}}},
      {22,
       {{1, "   F3  -> Launch a FakeMulti Game", 4, 5, kRed},
        {47, "Map Preview:", 47, 60, kWhite}}},
      {26,
       {{1, "ALT-I  -> Show info about Usermap", 1, 5, kRed},
        {47, "  Y,NUM-  -> Zoom out", 49, 55, kRed}}},
      {28, {{47, " ESC,TAB  -> Exit Preview", 48, 55, kRed}}},
      {29, {{1, "  ESC  -> Quit Mapper", 3, 5, kRed}}},
      {30, {}},
  };
  vp.PushCheck([&] {
    ASSERT_EQ(vp.display.mode, VideoMode::Text80x50);
    ASSERT_EQ(vp.display.text.rows, 50);
    EXPECT_EQ(vp.Text(27, 1, 27), "GORVASH KELBRUN Mapper Help");
    EXPECT_EQ(vp.Text(20, 32, 41), kCreditLine);
    for (int column = 1; column <= 80; ++column) {
      EXPECT_EQ(vp.Attribute(column, 1), column >= 27 && column <= 41 ? 0x6F : 0x6E) << column;
      EXPECT_EQ(vp.Attribute(column, 32), column >= 20 && column <= 27 ? 0x6F : 0x6E) << column;
    }
    for (const ExpectedRow& expected : rows) {
      std::string text(80, ' ');
      std::vector<std::uint8_t> attributes(80, kText);
      for (const ExpectedLine& line : expected.lines) {
        text.replace(static_cast<std::size_t>(line.column - 1), std::string(line.text).size(),
                     line.text);
        for (int c = line.firstPainted; c <= line.lastPainted; ++c) {
          attributes[static_cast<std::size_t>(c - 1)] = line.attribute;
        }
      }
      EXPECT_EQ(vp.Row(expected.row), text) << "row " << expected.row;
      for (int column = 1; column <= 80; ++column) {
        EXPECT_EQ(vp.Attribute(column, expected.row), attributes[column - 1u])
            << "row " << expected.row << " column " << column;
      }
    }
    for (int r = 0; r < 8; ++r) {
      const GlyphOverride& glyph = vp.display.glyphs[128 + r];
      ASSERT_TRUE(glyph.active) << "glyph " << 128 + r;
      for (int pixelRow = 0; pixelRow < 8; ++pixelRow) {
        EXPECT_EQ(glyph.rows[pixelRow], pixelRow == r ? 0x03 : 0x00) << 128 + r;
      }
    }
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
    std::vector<std::string> screen(33, std::string(80, ' '));
    std::vector<std::vector<std::uint8_t>> attributes(33, std::vector<std::uint8_t>(80, kText));
    for (const HelpLine& line : kHelpLines) {
      screen[line.row].replace(static_cast<std::size_t>(line.column - 1), line.text.size(),
                               line.text);
      for (int c = line.firstPainted; c <= line.lastPainted; ++c) {
        attributes[line.row][c - 1u] = line.attribute;
      }
    }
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
  vp.PushCheck([&] { EXPECT_GT(DotCells(), 20); });
  vp.PushKey('q');
  Show();
}

TEST_F(HelpScreen, KeyEndsTheAnimationAfterTheCurrentCharacter) {
  std::uint64_t keyArrives = 0;
  vp.PushCheck([&] { keyArrives = vp.clock.Now() + 1000; });
  vp.PushPause(1000);
  vp.PushKey('q');
  Show();
  EXPECT_EQ(vp.retrace.waits % 8, 0u) << "every character gets its eight frames";
  EXPECT_GE(vp.clock.Now(), keyArrives);
  // At most one character's frames and the pause behind it.
  EXPECT_LE(vp.clock.Now(), keyArrives + 8 * 1000 / 70 + 1 + 10);
  EXPECT_EQ(vp.keyboard.Remaining(), 0u) << "the key is consumed";
  EXPECT_EQ(vp.display.mode, VideoMode::Text80x25);
  EXPECT_EQ(vp.display.text.rows, 25);
  for (int code = 128; code <= 135; ++code) EXPECT_FALSE(vp.display.glyphs[code].active);
}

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
  vp.font.available = false;
  vp.font.problemText = "no 8x8 font file found";
  vp.PushPause(3000);
  vp.PushCheck([&] {
    EXPECT_EQ(vp.Text(27, 1, 27), "GORVASH KELBRUN Mapper Help");
    EXPECT_NE(vp.Row(50).find("no 8x8 font file found"), std::string::npos) << vp.Dump();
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
    seen.push_back(banner.phase);
    AdvancePhase(banner);
  }
  EXPECT_EQ(banner.phase, 0) << "back to the start after 256 frames";
  EXPECT_EQ(std::set<int>(seen.begin(), seen.end()).size(), 256u);
  const std::vector<int> start(seen.begin(), seen.begin() + 5);
  EXPECT_EQ(start, (std::vector<int>{0, 253, 250, 247, 244}));
  // 0, 253, ... 4, 1, 254, ... 2, 255, 252, ... 3.
  EXPECT_EQ(seen[85], 1);
  EXPECT_EQ(seen[86], 254);
  EXPECT_EQ(seen[170], 2);
  EXPECT_EQ(seen[171], 255);
  EXPECT_EQ(seen[255], 3);
}

TEST(BannerPhase, WaveIndexStaysBelow255) {
  int highest = 0;
  for (int phase = 0; phase < 256; ++phase) {
    for (int column = 0; column < kScreenColumns; ++column) {
      highest = std::max(highest, WaveIndex(column, static_cast<std::uint8_t>(phase)));
    }
  }
  EXPECT_EQ(highest, 254);
  EXPECT_EQ(WaveIndex(79, 255), 79) << "(79 + 255) mod 255";
  EXPECT_EQ(WaveIndex(0, 255), 0);
}

TEST(BannerText, RepeatsAfterItsLastCharacter) {
  BannerState banner;
  std::string text;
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
  screen.rows = 50;
  for (std::size_t i = 0; i < screen.bytes.size(); i += 2) {
    screen.bytes[i] = 'x';
    screen.bytes[i + 1] = 0x5A;
  }
  return screen;
}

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
  banner.dots[7][64] = true;  // column 64: height 315, rows 39 to 46
  TextMemory screen = MarkedScreen();
  DrawBannerFrame(banner, sine, screen);
  EXPECT_EQ(screen.Character(1, 38), kFirstDotGlyph + 300 % 8);
  EXPECT_EQ(screen.Character(65, 47), kFirstDotGlyph + 315 % 8);
  EXPECT_EQ(CellsNotMarked(screen).size(), 2u) << "only cells with a dot are written";
}

// Draws a frame on a marked screen; the cells it wrote.
std::set<std::size_t> DrawnCells(BannerState& banner, const SineTable& sine) {
  TextMemory screen = MarkedScreen();
  DrawBannerFrame(banner, sine, screen);
  return CellsNotMarked(screen);
}

TEST(BannerFrame, EraseBlanksExactlyTheCellsOfThePreviousFrame) {
  const SineTable sine = ComputeSineTable();
  BannerState banner;
  for (auto& row : banner.dots) row.fill(true);

  TextMemory screen = MarkedScreen();
  EraseBannerFrame(banner, screen);
  EXPECT_TRUE(CellsNotMarked(screen).empty()) << "nothing to erase before the first frame";

  std::set<std::size_t> drawn = DrawnCells(banner, sine);
  for (int frame = 0; frame < 300; ++frame) {
    ASSERT_EQ(drawn.size(), static_cast<std::size_t>(kBannerCells));
    for (const std::size_t cell : drawn) {
      const int row = static_cast<int>(cell) / kScreenColumns + 1;
      ASSERT_TRUE(row >= 36 && row <= 47) << "banner cell on row " << row;
    }
    AdvancePhase(banner);
    TextMemory next = MarkedScreen();
    EraseBannerFrame(banner, next);
    const std::set<std::size_t> erased = CellsNotMarked(next);
    ASSERT_EQ(erased, drawn) << "frame " << frame;
    for (const std::size_t cell : erased) ASSERT_EQ(next.bytes[cell * 2], ' ');
    drawn = DrawnCells(banner, sine);
  }
}

TEST(BannerFrame, ShiftsFontColumnsInFromTheRight) {
  Font8x8 font{};
  PatternFontRom rom;
  std::string problem;
  ASSERT_TRUE(rom.Load8x8(font, problem));
  BannerState banner;
  for (int pixel = 0; pixel < 8; ++pixel) ShiftInPixelColumn(banner, font, 'G', pixel);
  for (int k = 0; k < 8; ++k) {
    for (int pixel = 0; pixel < 8; ++pixel) {
      const bool set = (PatternFontRom::Row('G', k) & (0x80 >> pixel)) != 0;
      EXPECT_EQ(banner.dots[k][72 + pixel], set) << "row " << k << " pixel " << pixel;
    }
    for (int l = 0; l < 72; ++l) EXPECT_FALSE(banner.dots[k][l]);
  }
}

}  // namespace

}  // namespace gk
