#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "tests/host/terminal/render_fixture.h"

namespace gk::test {
namespace {

// A terminal of 30 rows: in the 50-row mode its row 1 shows mode row 1, its
// rows 2-29 a window of mode rows 2-49 and row 30 always mode row 50.
class ShortTerminal : public RenderFixture {
 public:
  explicit ShortTerminal(int rows = 30) : RenderFixture({.columns = 80, .rows = rows}) {
    FillMode(VideoMode::Text80x50);
  }

  void FillMode(VideoMode mode) {
    SetMode(mode);
    display_.keepInView = KeepInView{};
    display_.cursor = Cursor{1, 1, 0x20, 0};  // hidden
    for (int row = 1; row <= display_.text.rows; ++row) {
      Write(1, row, "row " + std::to_string(row), 0x0F);
    }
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
    const int rows = terminal_.rows;
    EXPECT_EQ(renderer_.ViewportTop(), top);
    EXPECT_EQ(ShownRow(1), 1);
    for (int row = 2; row < rows; ++row) EXPECT_EQ(ShownRow(row), top + row - 2) << row;
    EXPECT_EQ(ShownRow(rows), display_.text.rows);
  }

  void ShowCursorAt(int row) { display_.cursor = Cursor{5, row, 6, 7}; }
};

TEST_F(ShortTerminal, WindowFollowsTheVisibleCursorWithFirstAndLastRowsPinned) {
  struct Step {
    int cursorRow;
    int top;
  };
  const Step steps[] = {
      {1, 2},              // the mode starts at its top; row 1 is pinned
      {29, 2},             // still inside: the window shows rows 2-29
      {40, 13},            // below: just far enough to show it at the bottom of the window
      {20, 13},            // inside: no move
      {5, 5},              // above: it becomes the window's top row
      {1, 5},              // the pinned rows are always shown
      {50, 5},  {49, 22},  // the window's last row is row 49
  };
  for (const Step& step : steps) {
    ShowCursorAt(step.cursorRow);
    Show();
    ExpectWindow(step.top);
  }
}

TEST_F(ShortTerminal, AHiddenCursorLeavesTheWindowWhereItIs) {
  ShowCursorAt(40);
  Show();
  ExpectWindow(13);
  display_.cursor = Cursor{1, 3, 0x20, 0};
  Show();
  ExpectWindow(13);
}

// What the screen asks to keep in view, in its order: an open box whole,
// then the highlighted entry, then the visible cursor.
TEST_F(ShortTerminal, TheWindowKeepsWhatTheScreenAsksInItsOrder) {
  struct Case {
    const char* what;
    KeepInView keep;
    bool cursorVisible;
    int cursorRow;
    int top;
  };
  const Case cases[] = {
      {"the highlight over the cursor", {0, 0, 45}, true, 3, 18},
      {"the visible cursor", {0, 0, 0}, true, 40, 13},
      {"a box whole over the highlight", {24, 26, 45}, true, 45, 2},
      {"a box below the window, whole", {30, 32, 0}, false, 1, 5},
      {"a box taller than the window: its top", {3, 48, 0}, false, 49, 3},
      {"a box on the pinned rows needs no window", {1, 1, 0}, false, 40, 2},
  };
  for (const Case& c : cases) {
    FillMode(VideoMode::Text80x25);  // each case enters the mode afresh
    Show();
    FillMode(VideoMode::Text80x50);
    display_.keepInView = c.keep;
    display_.cursor =
        c.cursorVisible ? Cursor{5, c.cursorRow, 6, 7} : Cursor{5, c.cursorRow, 0x20, 0};
    Show();
    SCOPED_TRACE(c.what);
    ExpectWindow(c.top);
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
  display_.cursor = Cursor{3, 1, 6, 7};
  Show();
  EXPECT_EQ(screen_->CursorRow(), 1);
}

TEST_F(ShortTerminal, EnteringTheModeStartsAtItsTop) {
  ShowCursorAt(45);
  Show();
  ASSERT_EQ(renderer_.ViewportTop(), 18);
  // Back to 25 rows, then a new 50-row screen (the help text): it shows
  // from its top.
  FillMode(VideoMode::Text80x25);
  Show();
  FillMode(VideoMode::Text80x50);
  Show();
  ExpectWindow(2);
}

TEST_F(ShortTerminal, TwentyFiveRowModeFitsWithoutWindow) {
  FillMode(VideoMode::Text80x25);
  ShowCursorAt(25);
  Show();
  EXPECT_EQ(renderer_.ViewportTop(), 1);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(ShownRow(row), row);
  for (int row = 26; row <= 30; ++row) EXPECT_TRUE(BlackOutside(screen_->Cell(1, row)));
}

// 80x24, the default size of most terminals: the 25-row screen shows its
// first and last rows and a window of 22 of the 23 between.
class DefaultSizeTerminal : public ShortTerminal {
 public:
  DefaultSizeTerminal() : ShortTerminal(24) { FillMode(VideoMode::Text80x25); }
};

TEST_F(DefaultSizeTerminal, TwentyFiveRowsShowThroughTheWindow) {
  Show();
  ExpectWindow(2);
  display_.keepInView.highlightRow = 24;
  Show();
  ExpectWindow(3);
  display_.keepInView.highlightRow = 0;
  display_.KeepBoxInView(2, 4);
  Show();
  ExpectWindow(2);
  ExpectSameAsFreshRender();
}

// The wheel moves the window away from the work, within the mode's rows,
// and the window stays there while the screen changes until it is asked to
// follow the work again. The terminal reports the mouse only while the
// window is shown.
TEST_F(ShortTerminal, WheelScrollsTheWindowUntilItFollowsTheWorkAgain) {
  ShowCursorAt(1);
  EXPECT_THAT(Show(), ::testing::HasSubstr("\x1b[?1000h"));
  renderer_.ScrollViewport(6);
  Show();
  ExpectWindow(8);
  renderer_.ScrollViewport(100);
  Write(1, 30, "row 30 again", 0x0F);
  Show();
  ExpectWindow(22);
  renderer_.ScrollViewport(-3);
  Show();
  ExpectWindow(19);
  ShowCursorAt(3);
  renderer_.FollowCursorAgain();
  Show();
  ExpectWindow(3);

  FillMode(VideoMode::Text80x25);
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

// Shrunk below 24 rows, the terminal gets the notice: the mouse is no longer
// reported, and a terminal grown again gets the window and its reports back.
TEST_F(ShortTerminal, MouseReportingEndsWithTheTooSmallNotice) {
  EXPECT_THAT(Show(), ::testing::HasSubstr("\x1b[?1000h"));
  renderer_.SetTerminal({.columns = 80, .rows = 23});
  EXPECT_THAT(renderer_.TooSmallNotice(), ::testing::HasSubstr("\x1b[?1000l"));
  EXPECT_THAT(renderer_.TooSmallNotice(), ::testing::Not(::testing::HasSubstr("?1000")));
  renderer_.SetTerminal({.columns = 80, .rows = 30});
  EXPECT_THAT(renderer_.Render(display_), ::testing::HasSubstr("\x1b[?1000h"));
}

class TallTerminal : public RenderFixture {
 public:
  TallTerminal() : RenderFixture({.columns = 90, .rows = 50}) {}
};

TEST_F(TallTerminal, FiftyRowsFitAndLeavingThemBlacksTheRowsBelow) {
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
  EXPECT_TRUE(BlackOutside(below));
  ExpectSameAsFreshRender();
}

}  // namespace
}  // namespace gk::test
