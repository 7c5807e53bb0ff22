#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/host/terminal/render_fixture.h"

namespace gk::test {
namespace {

class ReshapedGlyphs : public RenderFixture {
 public:
  ReshapedGlyphs() : RenderFixture({.rows = 50}) {}

  // The help screen's dot glyphs: code 128 + r has only pixel row r lit,
  // with the two rightmost pixels.
  void LoadDotGlyphs() {
    for (int r = 0; r < 8; ++r) {
      GlyphOverride& glyph = display_.glyphs[static_cast<std::size_t>(128 + r)];
      glyph.active = true;
      glyph.rows.fill(0);
      glyph.rows[static_cast<std::size_t>(r)] = 0x03;
    }
  }
};

TEST_F(ReshapedGlyphs, DotGlyphsAreDashesAtTheirHeight) {
  SetMode(VideoMode::Text80x50);
  LoadDotGlyphs();
  for (int r = 0; r < 8; ++r) Put(r + 1, 20, static_cast<std::uint8_t>(128 + r), 0x0A);
  Show();
  const char32_t expected[8] = {U'▔', U'⎺', U'⎻', U'─', U'─', U'⎼', U'⎽', U'▁'};
  for (int r = 0; r < 8; ++r) {
    const VtCell cell = screen_->Cell(r + 1, 20);
    EXPECT_EQ(cell.glyph, expected[r]) << "row " << r;
    EXPECT_EQ(cell.foreground, kVgaColours[10]) << "row " << r;
  }
}

TEST_F(ReshapedGlyphs, OtherShapes) {
  struct Case {
    std::uint8_t code;
    std::array<std::uint8_t, 8> rows;
    char32_t glyph;
  };
  const Case cases[] = {
      {'A', {}, U' '},                                                // empty
      {'B', {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, U'█'},  // full
      {'C', {0x18, 0x18, 0, 0, 0, 0, 0, 0}, U'C'},                    // anything else
      {'D', {0, 0, 0, 0, 0, 0, 0, 0x81}, U'▁'},                       // one row, any pixels
  };
  int column = 1;
  for (const Case& c : cases) {
    display_.glyphs[c.code] = GlyphOverride{true, c.rows};
    Put(column++, 1, c.code, 0x07);
  }
  Show();
  column = 1;
  for (const Case& c : cases) EXPECT_EQ(screen_->Cell(column++, 1).glyph, c.glyph) << c.code;
}

TEST_F(ReshapedGlyphs, RestoringTheFontRedrawsTheOriginalGlyphs) {
  LoadDotGlyphs();
  Put(10, 10, 131, 0x0A);
  Put(11, 10, 'x', 0x0A);
  Show();
  ASSERT_EQ(screen_->Cell(10, 10).glyph, U'─');
  // The cell bytes stay as they are; only the character shapes return.
  display_.glyphs.fill(GlyphOverride{});
  Show();
  EXPECT_EQ(screen_->Cell(10, 10).glyph, U'â');
  EXPECT_EQ(screen_->Cell(11, 10).glyph, U'x');
}

TEST_F(ReshapedGlyphs, BannerFramesDrawDashesAndErasedCellsOnly) {
  SetMode(VideoMode::Text80x50);
  LoadDotGlyphs();
  display_.cursor.startLine = 0x20;
  Show();
  // A frame: a dot in each column on a wave, then the next frame erases it.
  for (int column = 1; column <= 80; ++column) {
    Put(column, 36 + column % 12, static_cast<std::uint8_t>(128 + column % 8), 0x0A);
  }
  const std::string frame = Show();
  EXPECT_EQ(PrintedText(frame).size(), 80u);
  ExpectSameAsFreshRender();
  for (int column = 1; column <= 80; ++column) Put(column, 36 + column % 12, ' ', 0x0A);
  EXPECT_EQ(PrintedText(Show()), std::u32string(80, U' '));
  ExpectSameAsFreshRender();
}

}  // namespace
}  // namespace gk::test
