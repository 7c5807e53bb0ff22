#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/host/terminal/cp437.h"
#include "tests/host/terminal/render_fixture.h"

namespace gk::test {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

using TextScreen = RenderFixture;

// Codes 0-255 in rows 1-4, 64 a row, each in its own colour pair.
TEST_F(TextScreen, EveryCodeShowsItsGlyphAndNoControlReachesTheTerminal) {
  for (int code = 0; code < 256; ++code) {
    Put(code % 64 + 1, code / 64 + 1, static_cast<std::uint8_t>(code),
        static_cast<std::uint8_t>(code & 0x7F));
  }
  Show();
  for (int code = 0; code < 256; ++code) {
    const VtCell cell = screen_->Cell(code % 64 + 1, code / 64 + 1);
    const char32_t glyph = Cp437ToUnicode(static_cast<std::uint8_t>(code));
    EXPECT_EQ(cell.glyph, glyph) << "code " << code;
    EXPECT_EQ(cell.foreground, kVgaColours[code & 15]) << "code " << code;
    EXPECT_EQ(cell.background, kVgaColours[(code >> 4) & 7]) << "code " << code;
  }
  // Cells after a width-disputed glyph still sit in their own column: the
  // row reads exactly as the codes in order.
  std::u32string row2;
  for (int code = 64; code < 128; ++code) row2 += Cp437ToUnicode(static_cast<std::uint8_t>(code));
  EXPECT_EQ(screen_->RowText(2).substr(0, 64), row2);
}

TEST_F(TextScreen, AttributesGiveColoursAndBlink) {
  struct Case {
    std::uint8_t attribute;
    Rgb foreground;
    Rgb background;
    bool blink;
  };
  const Case cases[] = {
      {0x07, kVgaColours[7], kVgaColours[0], false},
      {0x1E, kVgaColours[14], kVgaColours[1], false},  // yellow on blue
      {0x4F, kVgaColours[15], kVgaColours[4], false},  // white on red
      {0x6E, kVgaColours[14], kVgaColours[6], false},  // yellow on brown
      {0x8C, kVgaColours[12], kVgaColours[0], true},   // blinking light red
      {0xF0, kVgaColours[0], kVgaColours[7], true},    // bit 7 blinks, background 7
  };
  int column = 1;
  for (const Case& c : cases) Put(column++, 3, 'X', c.attribute);
  Show();
  column = 1;
  for (const Case& c : cases) {
    const VtCell cell = screen_->Cell(column++, 3);
    EXPECT_EQ(cell.foreground, c.foreground) << int(c.attribute);
    EXPECT_EQ(cell.background, c.background) << int(c.attribute);
    EXPECT_EQ(cell.blink, c.blink) << int(c.attribute);
  }
}

TEST_F(TextScreen, ColoursComeFromTheDacThroughTheAttributePalette) {
  // Colour 6 shows DAC register 20, colour 9 register 57; 6-bit values are
  // scaled to 8 bits and rounded.
  SetDac(20, 63, 32, 0);
  SetDac(57, 1, 31, 62);
  SetDac(6, 63, 63, 63);  // not used by any text colour
  Put(1, 1, 'a', 0x06);
  Put(2, 1, 'b', 0x09);
  Show();
  EXPECT_EQ(screen_->Cell(1, 1).foreground, (Rgb{255, 130, 0}));
  EXPECT_EQ(screen_->Cell(2, 1).foreground, (Rgb{4, 125, 251}));
}

TEST_F(TextScreen, CursorFollowsTheModel) {
  display_.cursor = Cursor{12, 7, 6, 7};
  Show();
  EXPECT_TRUE(screen_->CursorVisible());
  EXPECT_EQ(screen_->CursorColumn(), 12);
  EXPECT_EQ(screen_->CursorRow(), 7);

  display_.cursor.startLine = 0x20;  // hidden
  EXPECT_EQ(Show(), "\x1b[?25l");
  EXPECT_FALSE(screen_->CursorVisible());

  display_.cursor = Cursor{80, 25, 6, 7};
  Show();
  EXPECT_TRUE(screen_->CursorVisible());
  EXPECT_EQ(screen_->CursorColumn(), 80);
  EXPECT_EQ(screen_->CursorRow(), 25);
}

// The DOS shapes as DECSCUSR: the text screens' scan lines 6-7 are a
// blinking underline, a tall shape a blinking block; each is sent once, and
// the terminal gets its own shape back when the Mapper hands it over.
TEST_F(TextScreen, CursorShapeIsAnUnderlineAndTheTerminalsOwnComesBack) {
  display_.cursor = Cursor{12, 7, 6, 7};
  EXPECT_THAT(Show(), HasSubstr("\x1b[3 q"));
  display_.cursor.column = 13;
  EXPECT_THAT(Show(), ::testing::Not(HasSubstr(" q")));
  display_.cursor.startLine = 0;
  EXPECT_THAT(Show(), HasSubstr("\x1b[1 q"));
  display_.cursor.startLine = 0x20;
  EXPECT_THAT(Show(), ::testing::Not(HasSubstr(" q")));
  EXPECT_THAT(renderer_.RestoreTerminal(), HasSubstr("\x1b[0 q"));
  display_.cursor = Cursor{12, 7, 6, 7};
  EXPECT_THAT(Show(), HasSubstr("\x1b[3 q"));
}

TEST_F(TextScreen, CursorOutsideTheScreenIsHidden) {
  display_.cursor = Cursor{81, 3, 6, 7};
  Show();
  EXPECT_FALSE(screen_->CursorVisible());
  display_.cursor = Cursor{0, 0, 6, 7};
  Show();
  EXPECT_FALSE(screen_->CursorVisible());
}

TEST_F(TextScreen, NothingChangedSendsNothing) {
  Write(1, 1, "Hello", 0x1F);
  Show();
  EXPECT_EQ(renderer_.Render(display_), "");
}

TEST_F(TextScreen, RepaintRedrawsATerminalThatShowedSomethingElse) {
  Write(1, 1, "GORVASH", 0x6E);
  Put(80, 25, 0xDB, 0x0C);
  Show();
  ScribbleOnTerminal();
  const std::string bytes = Send(renderer_.Repaint(display_));
  EXPECT_THAT(bytes, StartsWith(std::string(kRepaintStart)));
  ExpectSameAsFreshRender();
  EXPECT_EQ(screen_->Cell(80, 25).glyph, U'█');
}

TEST_F(TextScreen, InvalidateMakesTheNextRenderComplete) {
  Write(1, 1, "Map", 0x0F);
  Show();
  ScribbleOnTerminal();
  renderer_.Invalidate();
  Show();
  ExpectSameAsFreshRender();
}

TEST_F(TextScreen, NewTerminalSizeRepaintsEverything) {
  Write(1, 1, "before", 0x1E);
  Show();
  terminal_ = {.columns = 120, .rows = 40};
  renderer_.SetTerminal(terminal_);
  screen_ = std::make_unique<VtScreen>(terminal_.columns, terminal_.rows);
  ScribbleOnTerminal();
  Show();
  ExpectSameAsFreshRender();
  EXPECT_TRUE(BlackOutside(screen_->Cell(120, 40)));
}

TEST_F(TextScreen, LastCellDoesNotScrollEvenWithAutowrapOn) {
  // The model terminal keeps autowrap on: writing the last cell and then
  // more cells must still not scroll.
  Write(1, 1, "top", 0x07);
  Put(80, 25, 'Z', 0x07);
  Show();
  Put(80, 25, 'Y', 0x07);
  Put(1, 25, 'W', 0x07);
  Show();
  EXPECT_EQ(screen_->Cell(1, 1).glyph, U't');
  EXPECT_EQ(screen_->Cell(80, 25).glyph, U'Y');
  ExpectSameAsFreshRender();
}

TEST_F(TextScreen, RestoreGivesTheTerminalItsOwnStateBack) {
  Show();
  const std::string bytes = renderer_.RestoreTerminal();
  EXPECT_THAT(bytes, HasSubstr("\x1b[0m"));
  EXPECT_THAT(bytes, HasSubstr("\x1b[?25h"));
  // No palette was changed, so none is reset.
  EXPECT_THAT(bytes, ::testing::Not(HasSubstr("\x1b]104")));
  // The renderer no longer trusts what the terminal shows.
  EXPECT_THAT(renderer_.Render(display_), StartsWith(std::string(kRepaintStart)));
}

class LargeTerminal : public RenderFixture {
 protected:
  LargeTerminal() : RenderFixture({.columns = 100, .rows = 32}) {}
};

TEST_F(LargeTerminal, ScreenSitsTopLeftAndTheRestIsBlack) {
  ScribbleOnTerminal();
  Write(1, 1, "Corner", 0x1E);
  Put(80, 25, '#', 0x4F);
  Show();
  EXPECT_EQ(screen_->Cell(1, 1).glyph, U'C');
  EXPECT_EQ(screen_->Cell(80, 25).glyph, U'#');
  EXPECT_EQ(screen_->Cell(80, 25).background, kVgaColours[4]);
  for (const auto& [column, row] : {std::pair{81, 1}, {100, 25}, {1, 26}, {100, 32}}) {
    const VtCell cell = screen_->Cell(column, row);
    EXPECT_TRUE(cell.glyph == 0 || cell.glyph == U' ') << column << "," << row;
    EXPECT_TRUE(BlackOutside(cell)) << column << "," << row;
  }
}

class TerminalColourModes : public ::testing::TestWithParam<TerminalProperties> {};

// Whatever the colour mode, the same screen decodes to the same glyphs.
TEST_P(TerminalColourModes, GlyphsAndBlinkAreIndependentOfTheColourMode) {
  struct Fixture : RenderFixture {
    explicit Fixture(TerminalProperties t) : RenderFixture(t) {}
    void TestBody() override {}
  } f(GetParam());
  f.Write(1, 1, "\x01\x10\xC9\xCD\xBB", 0x9E);
  f.Show();
  EXPECT_EQ(f.screen_->RowText(1).substr(0, 5), U"☺►╔═╗");
  EXPECT_TRUE(f.screen_->Cell(3, 1).blink);
}

INSTANTIATE_TEST_SUITE_P(
    All, TerminalColourModes,
    ::testing::Values(TerminalProperties{.colours = TerminalColours::TrueColour},
                      TerminalProperties{.colours = TerminalColours::Colours256},
                      TerminalProperties{.paletteChanges = true}),
    [](const ::testing::TestParamInfo<TerminalProperties>& info) {
      if (info.param.paletteChanges) return std::string("Palette");
      return std::string(info.param.colours == TerminalColours::TrueColour ? "TrueColour"
                                                                           : "Colours256");
    });

}  // namespace
}  // namespace gk::test
