#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/host/terminal/screen_renderer_braille.h"
#include "tests/host/terminal/render_fixture.h"

namespace gk::test {
namespace {

using ::testing::StartsWith;

// A cell without a dot: a space, or erased.
bool Blank(const VtCell& cell) {
  return cell.glyph == U' ' || cell.glyph == 0;
}

class Graphics : public RenderFixture {
 public:
  Graphics() { display_.mode = VideoMode::Graphics640x480; }

  void Fill(int x0, int y0, int x1, int y1, std::uint8_t colour) {
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        display_.framebuffer.pixels[static_cast<std::size_t>(y * Framebuffer::kWidth + x)] = colour;
      }
    }
    ++display_.framebuffer.changes;
  }
};

TEST(BrailleLayout, PictureKeepsItsAspect) {
  struct Case {
    int columns, rows, cellWidth, cellHeight;
    int dotColumns, dotRows;
  };
  const Case cases[] = {
      {80, 25, 0, 0, 133, 100},    // cells taken as 1:2, dots square: 4:3 in 100 rows
      {80, 25, 10, 20, 133, 100},  // the same, measured
      {80, 25, 8, 24, 160, 80},    // tall cells: the width limits, 4:3 kept
      {80, 25, 12, 12, 67, 100},   // square cells: dots twice as high as wide
  };
  for (const Case& c : cases) {
    const BrailleLayout layout = FitBraille(c.columns, c.rows, c.cellWidth, c.cellHeight);
    EXPECT_EQ(layout.dotColumns, c.dotColumns) << c.cellWidth << "x" << c.cellHeight;
    EXPECT_EQ(layout.dotRows, c.dotRows) << c.cellWidth << "x" << c.cellHeight;
  }
}

// 133 dots across are 67 cells: centred, the picture takes columns 8 to 74.
TEST_F(Graphics, LitBlocksBecomeBrailleDotsInTheirColour) {
  // Dots of 640/133 x 4.8 pixels: the whole first cell (2x4 dots, 9x19
  // pixels) is lit red.
  Fill(0, 0, 9, 19, 4);
  // One pixel in the block of the top right dot of the picture's third cell.
  Fill(25, 1, 26, 2, 14);
  Show();
  const VtCell full = screen_->Cell(8, 1);
  EXPECT_EQ(full.glyph, U'\u28FF');
  EXPECT_EQ(full.foreground, kVgaColours[4]);
  EXPECT_EQ(full.background, kVgaColours[0]);
  const VtCell dot = screen_->Cell(10, 1);
  EXPECT_EQ(dot.glyph, U'\u2808');
  EXPECT_EQ(dot.foreground, kVgaColours[14]);
  EXPECT_TRUE(Blank(screen_->Cell(9, 1)));
  // Left and right of the picture the screen is black.
  EXPECT_TRUE(Blank(screen_->Cell(7, 1)));
  EXPECT_EQ(screen_->Cell(3, 10).background, kVgaColours[0]);
  EXPECT_EQ(screen_->Cell(77, 10).background, kVgaColours[0]);
  EXPECT_FALSE(screen_->CursorVisible());
}

TEST_F(Graphics, CellTakesTheMostFrequentLitColour) {
  Fill(0, 0, 10, 20, 2);  // green over the whole cell
  Fill(0, 0, 3, 20, 12);  // light red over a smaller part
  Fill(630, 470, 640, 480, 9);
  Show();
  EXPECT_EQ(screen_->Cell(8, 1).foreground, kVgaColours[2]);
  EXPECT_EQ(screen_->Cell(8, 1).glyph, U'\u28FF');
  // The bottom right corner of the picture.
  EXPECT_EQ(screen_->Cell(74, 25).foreground, kVgaColours[9]);
}

TEST_F(Graphics, NewCellShapeRedrawsThePicture) {
  Fill(0, 0, 640, 480, 5);
  Show();
  ASSERT_EQ(screen_->Cell(60, 10).glyph, U'\u28FF');
  // Square cells: 67 dots across, so the last of its 34 cells (columns 24
  // to 57) has only its left dots.
  terminal_.pixelWidth = 80 * 12;
  terminal_.pixelHeight = 25 * 12;
  renderer_.SetTerminal(terminal_);
  Show();
  EXPECT_TRUE(Blank(screen_->Cell(23, 10)));
  EXPECT_EQ(screen_->Cell(24, 10).glyph, U'\u28FF');
  EXPECT_EQ(screen_->Cell(56, 10).glyph, U'\u28FF');
  EXPECT_EQ(screen_->Cell(57, 10).glyph, U'\u2847');
  EXPECT_TRUE(Blank(screen_->Cell(58, 10)));
}

TEST_F(Graphics, PictureChangesAreDifferences) {
  Fill(100, 100, 200, 200, 15);
  Show();
  Fill(300, 300, 310, 310, 1);
  const std::string bytes = Show();
  EXPECT_LT(bytes.size(), 200u);
  ExpectSameAsFreshRender();
}

TEST_F(Graphics, LeavingGraphicsRepaintsEveryTextCell) {
  Write(1, 1, "text before", 0x1F);
  display_.mode = VideoMode::Text80x25;
  Show();
  display_.mode = VideoMode::Graphics640x480;
  Fill(0, 0, 640, 480, 3);
  Show();
  ASSERT_EQ(screen_->Cell(8, 1).glyph, U'\u28FF');
  display_.mode = VideoMode::Text80x25;
  const std::string bytes = Show();
  EXPECT_THAT(bytes, StartsWith(std::string(kRepaintStart)));
  EXPECT_EQ(screen_->Cell(1, 1).glyph, U't');
  ExpectSameAsFreshRender();
}

}  // namespace
}  // namespace gk::test
