/*
 * Checks what the renderer hands over outside its normal full-screen drawing: screen rows as lines
 * of text, and the notice for a terminal that is too small. The row tests use the fixture's
 * display and renderer, while the notice and the colour choice are free functions tested without
 * it. Output is checked as raw bytes and, for layout and colours, by feeding it to a VtScreen and
 * reading the cells back.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/host/terminal/render_fixture.h"

namespace gk::test {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;

using Handover = RenderFixture;

TEST_F(Handover, RowsAsLinesShowTheScreenOnTheNormalScreen) {
  Write(1, 1, "C:\\GK>gkmapper", 0x07);
  Write(1, 2, "\x01 map \xCD\xCD done", 0x0E);
  Write(1, 3, "  ", 0x4F);  // a red bar of blanks is kept
  const std::string lines = renderer_.RenderRowsAsLines(display_, 4);
  std::string withoutLineBreaks = lines;
  // The expected CR LF pairs come out first, so ControlFaults judges only what is left inside the
  // rows.
  for (std::size_t at; (at = withoutLineBreaks.find("\r\n")) != std::string::npos;) {
    withoutLineBreaks.erase(at, 2);
  }
  EXPECT_THAT(ControlFaults(withoutLineBreaks), ::testing::IsEmpty());
  // Lines end at their last visible cell; CR LF is the only line break.
  EXPECT_THAT(lines, HasSubstr("gkmapper\x1b[0m\r\n"));
  // Row 3 closes with a reset after its red blanks; the unwritten row 4 is nothing but a reset and
  // a line break.
  EXPECT_THAT(lines, EndsWith("\x1b[0m\r\n\x1b[0m\r\n"));
  EXPECT_THAT(lines, Not(HasSubstr("]4;")));
  // Homing the cursor first puts line n on row n, so four lines leave the cursor at row 5, column
  // 1.
  screen_->Feed("\x1b[H" + lines);
  EXPECT_EQ(screen_->RowText(2).substr(0, 16), U"☺ map ══ done   ");
  EXPECT_EQ(screen_->Cell(3, 2).foreground, kVgaColours[14]);
  EXPECT_EQ(screen_->Cell(2, 3).background, kVgaColours[4]);
  EXPECT_EQ(screen_->CursorRow(), 5);
  EXPECT_EQ(screen_->CursorColumn(), 1);
}

TEST_F(Handover, RowsAsLinesStopAtTheModesLastRow) {
  const std::string lines = renderer_.RenderRowsAsLines(display_, 99);
  std::size_t breaks = 0;
  for (std::size_t at = lines.find("\r\n"); at != std::string::npos;
       at = lines.find("\r\n", at + 1)) {
    ++breaks;
  }
  EXPECT_EQ(breaks, 25u);
  EXPECT_EQ(renderer_.RenderRowsAsLines(display_, 0), "");
}

TEST(TooSmallNotice, NamesTheSizesAndFitsTheTerminal) {
  struct Case {
    int columns, rows;
  };
  // The first two sizes miss 80x24 by a single row or column.
  for (const Case& c : {Case{80, 23}, Case{79, 24}, Case{40, 10}, Case{12, 1}, Case{0, 0}}) {
    const TerminalProperties terminal{.columns = c.columns, .rows = c.rows};
    EXPECT_FALSE(TerminalFitsScreen(terminal));
    const std::string notice = RenderTooSmallNotice(terminal);
    EXPECT_THAT(ControlFaults(notice), ::testing::IsEmpty());
    // A 0x0 terminal must still yield a notice without control faults, but has no cells to read
    // back.
    if (c.columns == 0) continue;
    VtScreen screen(c.columns, c.rows);
    screen.Feed("\x1b[?7h" + notice);  // even with autowrap on nothing wraps
    EXPECT_FALSE(screen.CursorVisible());
    // The text is cut at the terminal's width: 12 columns leave "The Mapper n".
    const std::u32string start = std::u32string(U"The Mapper needs a terminal")
                                     .substr(0, static_cast<std::size_t>(c.columns));
    EXPECT_EQ(screen.RowText(1).substr(0, start.size()), start);
    if (c.rows >= 2) {
      const std::string size = std::to_string(c.columns) + "x" + std::to_string(c.rows);
      EXPECT_THAT(notice, HasSubstr(size));
    }
  }
  EXPECT_TRUE(TerminalFitsScreen({.columns = 80, .rows = 24}));
  EXPECT_TRUE(TerminalFitsScreen({.columns = 80, .rows = 25}));
  EXPECT_TRUE(TerminalFitsScreen({.columns = 200, .rows = 60}));
}

TEST(TerminalColours, FromColorterm) {
  EXPECT_EQ(TerminalColoursFromColorterm("truecolor"), TerminalColours::TrueColour);
  EXPECT_EQ(TerminalColoursFromColorterm("24bit"), TerminalColours::TrueColour);
  EXPECT_EQ(TerminalColoursFromColorterm(""), TerminalColours::Colours256);
  EXPECT_EQ(TerminalColoursFromColorterm("yes"), TerminalColours::Colours256);
}

}  // namespace
}  // namespace gk::test
