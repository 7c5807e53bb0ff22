// The help screen's banner: the sine wave, the phase, the text and the frames.
#include "shell/help_banner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "platform/virtual/pattern_font.h"

namespace gk {

namespace {

// Checks the banner from its arithmetic up to whole frames. The sine table gives a height in pixel
// rows, the phase shifts where each column reads it, and height / 8 and height % 8 choose the text
// row and the glyph. The frame tests draw and erase on a screen filled with a marker, so that the
// cells written can be collected and compared. One BannerState carries phase and dots through
// draw, advance and erase, in that order.
TEST(SineTable, SamplesAndRange) {
  const SineTable sine = ComputeSineTable();
  const struct {
    int index;
    int height;
  } cases[] = {{0, 300}, {2, 301}, {10, 304}, {19, 307}, {64, 315}, {191, 285}, {255, 300}};
  for (const auto& c : cases) EXPECT_EQ(sine[c.index], c.height) << "entry " << c.index;
  // The wave swings 15 pixel rows around 300. Divided by 8, the extremes put a column's top dot in
  // rows 35 to 39, counted from 0.
  EXPECT_EQ(*std::min_element(sine.begin(), sine.end()), 285);
  EXPECT_EQ(*std::max_element(sine.begin(), sine.end()), 315);
}

// Each step takes 3 off an eight-bit phase, so 0 wraps to 253. As 3 and 256 share no factor, no
// value repeats before the cycle closes.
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
  // 86 steps take off 258, two more than 256, so the second pass runs through values that the
  // first one skipped.
  EXPECT_EQ(seen[86], 254);
  EXPECT_EQ(seen[170], 2);
  EXPECT_EQ(seen[171], 255);
  EXPECT_EQ(seen[255], 3);
}

// The index is a remainder by 255, so entry 255 of the table is not read, and phases 0 and 255
// give the same wave.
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

// A cell counts as written when its character is no longer 'x'. This suits the banner, which
// writes dot glyphs and blanks; a written 'x' would go unnoticed.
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
  // Character() counts from 1, the wave from 0: row 37 becomes 38, and 300 % 8 = 4 picks the fifth
  // dot glyph.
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
  // 300 frames pass the 256 of a full cycle, so the wrap of the phase is covered too.
  for (int frame = 0; frame < 300; ++frame) {
    ASSERT_EQ(drawn.size(), static_cast<std::size_t>(kBannerCells));
    for (const std::size_t cell : drawn) {
      const int row = static_cast<int>(cell) / kScreenColumns + 1;
      ASSERT_TRUE(row >= 36 && row <= 47) << "banner cell on row " << row;
    }
    AdvancePhase(banner);
    TextMemory next = MarkedScreen();
    // The phase has already moved on here, so the erase has to find the cells of the frame before,
    // not those of the new phase.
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
  // Each call moves the dots one column left and fills column 79, so after eight calls pixel 0 of
  // the glyph stands in column 72 and pixel 7 in column 79.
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
