#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/host/terminal/render_fixture.h"

namespace gk::test {
namespace {

// A terminal of 30 rows: in the 50-row mode the top 29 show a window of mode
// rows 1-49 and row 30 always shows mode row 50.
class ShortTerminal : public RenderFixture {
 public:
  ShortTerminal() : RenderFixture({.columns = 80, .rows = 30}) {
    SetMode(VideoMode::Text80x50);
    for (int row = 1; row <= 50; ++row) Write(1, row, "row " + std::to_string(row), 0x0F);
  }

  // The mode row that a terminal row shows, read from its text.
  int ShownRow(int terminalRow) {
    const std::u32string text = screen_->RowText(terminalRow);
    int number = 0;
    for (std::size_t i = 4; i < text.size() && text[i] >= U'0' && text[i] <= U'9'; ++i) {
      number = number * 10 + static_cast<int>(text[i] - U'0');
    }
    return number;
  }

  void ExpectWindow(int top) {
    EXPECT_EQ(renderer_.ViewportTop(), top);
    for (int row = 1; row <= 29; ++row) EXPECT_EQ(ShownRow(row), top + row - 1) << row;
    EXPECT_EQ(ShownRow(30), 50);
  }
};

TEST_F(ShortTerminal, WindowFollowsTheCursorWithTheLastRowPinned) {
  struct Step {
    int cursorRow;
    int top;
  };
  const Step steps[] = {
      {1, 1},    // the mode starts at its top
      {29, 1},   // still inside
      {40, 12},  // below: just far enough to show it at the bottom of the window
      {20, 12},  // inside: no move
      {5, 5},    // above: it becomes the top row
      {50, 5},   // the pinned row is always shown
      {49, 21},  // the last row of the window is row 49
  };
  for (const Step& step : steps) {
    display_.cursor.row = step.cursorRow;
    Show();
    ExpectWindow(step.top);
  }
}

TEST_F(ShortTerminal, TheCursorIsShownWhereItsRowIs) {
  display_.cursor = Cursor{7, 40, 6, 7};
  Show();
  EXPECT_TRUE(screen_->CursorVisible());
  EXPECT_EQ(screen_->CursorRow(), 29);
  EXPECT_EQ(screen_->CursorColumn(), 7);
  display_.cursor = Cursor{3, 50, 6, 7};
  Show();
  EXPECT_EQ(screen_->CursorRow(), 30);
}

TEST_F(ShortTerminal, EnteringTheModeStartsAtItsTop) {
  display_.cursor.row = 45;
  Show();
  ASSERT_EQ(renderer_.ViewportTop(), 17);
  // Back to 25 rows, then a new 50-row screen (the help text) whose cursor
  // stays in the rows that fit: it shows from its top.
  SetMode(VideoMode::Text80x25);
  display_.cursor.row = 1;
  Show();
  SetMode(VideoMode::Text80x50);
  for (int row = 1; row <= 50; ++row) Write(1, row, "row " + std::to_string(row), 0x0A);
  display_.cursor.row = 28;
  Show();
  ExpectWindow(1);
}

TEST_F(ShortTerminal, TwentyFiveRowModeFitsWithoutWindow) {
  SetMode(VideoMode::Text80x25);
  for (int row = 1; row <= 25; ++row) Write(1, row, "row " + std::to_string(row), 0x0F);
  display_.cursor.row = 25;
  Show();
  EXPECT_EQ(renderer_.ViewportTop(), 1);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(ShownRow(row), row);
  for (int row = 26; row <= 30; ++row) EXPECT_TRUE(screen_->Cell(1, row).defaultBackground);
}

// The wheel moves the window away from the cursor, within the mode's rows,
// and the window stays there while the screen changes until it is asked to
// follow the cursor again. The terminal reports the mouse only while the
// window is shown.
TEST_F(ShortTerminal, WheelScrollsTheWindowUntilItFollowsTheCursorAgain) {
  display_.cursor.row = 1;
  EXPECT_THAT(Show(), ::testing::HasSubstr("\x1b[?1000h"));
  renderer_.ScrollViewport(6);
  Show();
  ExpectWindow(7);
  renderer_.ScrollViewport(100);
  Write(1, 30, "row 30 again", 0x0F);
  Show();
  ExpectWindow(21);
  renderer_.ScrollViewport(-3);
  Show();
  ExpectWindow(18);
  renderer_.FollowCursorAgain();
  Show();
  ExpectWindow(1);
  ExpectSameAsFreshRender();

  SetMode(VideoMode::Text80x25);
  EXPECT_THAT(Show(), ::testing::HasSubstr("\x1b[?1000l"));
  renderer_.ScrollViewport(3);  // all rows fit: nothing to scroll
  Show();
  EXPECT_EQ(renderer_.ViewportTop(), 1);
  EXPECT_THAT(renderer_.RestoreTerminal(), ::testing::Not(::testing::HasSubstr("?1000")));
}

TEST_F(ShortTerminal, MouseReportingEndsWithTheHandover) {
  Show();
  EXPECT_THAT(renderer_.RestoreTerminal(), ::testing::HasSubstr("\x1b[?1000l"));
}

// Shrunk below 25 rows, the terminal gets the notice: the mouse is no longer
// reported, and a terminal grown again gets the window and its reports back.
TEST_F(ShortTerminal, MouseReportingEndsWithTheTooSmallNotice) {
  EXPECT_THAT(Show(), ::testing::HasSubstr("\x1b[?1000h"));
  renderer_.SetTerminal({.columns = 80, .rows = 24});
  EXPECT_THAT(renderer_.TooSmallNotice(), ::testing::HasSubstr("\x1b[?1000l"));
  EXPECT_THAT(renderer_.TooSmallNotice(), ::testing::Not(::testing::HasSubstr("?1000")));
  renderer_.SetTerminal({.columns = 80, .rows = 30});
  EXPECT_THAT(renderer_.Render(display_), ::testing::HasSubstr("\x1b[?1000h"));
}

class TallTerminal : public RenderFixture {
 public:
  TallTerminal() : RenderFixture({.columns = 90, .rows = 50}) {}
};

TEST_F(TallTerminal, FiftyRowsFitAndLeavingThemClearsTheRowsBelow) {
  SetMode(VideoMode::Text80x50);
  Write(1, 50, "status line", 0x4E);
  display_.cursor.row = 50;
  Show();
  EXPECT_EQ(screen_->Cell(1, 50).glyph, U's');
  EXPECT_EQ(renderer_.ViewportTop(), 1);
  EXPECT_THAT(renderer_.Render(display_), ::testing::Not(::testing::HasSubstr("?1000h")));

  SetMode(VideoMode::Text80x25);
  Show();
  const VtCell below = screen_->Cell(1, 50);
  EXPECT_TRUE(below.glyph == 0 || below.glyph == U' ');
  EXPECT_TRUE(below.defaultBackground);
  ExpectSameAsFreshRender();
}

}  // namespace
}  // namespace gk::test
