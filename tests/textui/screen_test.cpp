/*
 * Calls the drawing functions on a virtual screen and checks which cells changed their character
 * and which their attribute. The two are checked apart because many functions paint more cells
 * than they write, or paint cells whose characters they leave alone. The fixture collects the
 * cells that carry a marker attribute, and small helpers build the expected list in the same
 * order. The last tests cover the cursor shape and the sounds, which are measured on the virtual
 * clock.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/virtual/virtual_platform.h"
#include "textui/screen.h"

namespace gk {
namespace {

// Marks the cells a call has painted. PaintedCells looks for exactly this value, so anything else
// a test draws has to use another one, such as kBlank.
constexpr std::uint8_t kPaint = 0x5A;
constexpr std::uint8_t kBlank = 0x07;

// A cleared 80x25 screen; cells are (column, row).
class ScreenTest : public ::testing::Test {
 protected:
  using Cell = std::pair<int, int>;

  Platform& p() { return vp.platform(); }
  // Scans row by row from the left, and vectors compare element by element, so expected lists must
  // be in that order too.
  std::vector<Cell> PaintedCells() const {
    std::vector<Cell> cells;
    for (int row = 1; row <= vp.display.text.rows; ++row) {
      for (int column = 1; column <= kScreenColumns; ++column) {
        if (vp.Attribute(column, row) == kPaint) cells.emplace_back(column, row);
      }
    }
    return cells;
  }
  // Both ends are included: Run(20, 24, 7) gives five cells.
  static std::vector<Cell> Run(int fromColumn, int toColumn, int row) {
    std::vector<Cell> cells;
    for (int column = fromColumn; column <= toColumn; ++column) cells.emplace_back(column, row);
    return cells;
  }
  // Appends without sorting, so the cells of a must come before those of b in reading order.
  static std::vector<Cell> Join(std::vector<Cell> a, const std::vector<Cell>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
  // Every cell of the rows holds the same letter, so that writes show.
  void FillScreen(char c) {
    for (int row = 1; row <= vp.display.text.rows; ++row) {
      for (int column = 1; column <= kScreenColumns; ++column) {
        // Written straight into the text cells, which leaves the attributes as they were and
        // PaintedCells empty.
        vp.display.text.Character(column, row) = static_cast<std::uint8_t>(c);
      }
    }
  }

  VirtualPlatform vp;
};

struct AttributeRun {
  int column, row, count;
  std::vector<std::pair<int, int>> cells;
};

void PrintTo(const AttributeRun& run, std::ostream* out) {
  *out << "(" << run.column << ", " << run.row << ", " << run.count << ")";
}

class SetCellAttributesTest : public ScreenTest,
                              public ::testing::WithParamInterface<AttributeRun> {};

TEST_P(SetCellAttributesTest, PaintsTheLinearRunInsideTheScreen) {
  const AttributeRun& run = GetParam();
  FillScreen('q');
  SetCellAttributes(p(), run.column, run.row, run.count, kPaint);
  EXPECT_EQ(PaintedCells(), run.cells);
  // Painting must not change characters. A case whose row is off the screen has no row of its own
  // to look at, so row 1 is checked instead.
  EXPECT_EQ(vp.Row(run.row > 0 && run.row <= 25 ? run.row : 1), std::string(80, 'q'));
}

// The run is counted through the screen as one line of cells, so column 0 of row 5 is (80, 4), and
// ten cells from column 75 go on to column 4 of the next row. A count of 0 paints one cell, like a
// count of 1. Cells before the first or behind the last are dropped: three cells from column 0 of
// row 1 leave two.
INSTANTIATE_TEST_SUITE_P(
    Runs, SetCellAttributesTest,
    ::testing::Values(
        AttributeRun{10, 5, 0, {{10, 5}}}, AttributeRun{10, 5, 1, {{10, 5}}},
        AttributeRun{
            75,
            3,
            10,
            {{75, 3}, {76, 3}, {77, 3}, {78, 3}, {79, 3}, {80, 3}, {1, 4}, {2, 4}, {3, 4}, {4, 4}}},
        AttributeRun{0, 5, 1, {{80, 4}}}, AttributeRun{0, 1, 3, {{1, 1}, {2, 1}}},
        AttributeRun{78, 25, 10, {{78, 25}, {79, 25}, {80, 25}}}, AttributeRun{5, 30, 3, {}}));

// The four cells from column 79 of row 25 end in row 26, which exists only in this mode; with 25
// rows the last two would be cut off.
TEST_F(ScreenTest, AttributeRunsReachRowsBeyondTwentyFiveOnlyInTheFiftyRowMode) {
  vp.video.SetMode(VideoMode::Text80x50);
  SetCellAttributes(p(), 79, 25, 4, kPaint);
  EXPECT_EQ(PaintedCells(), Join(Run(79, 80, 25), Run(1, 2, 26)));
}

TEST_F(ScreenTest, WritePaddedPaintsOneCellOnEitherSide) {
  // The paint covers the text and a cell on each side, here columns 0 to 5; column 0 of row 1 lies
  // before the screen.
  WritePadded(p(), "Name", 1, 1, kPaint);
  EXPECT_EQ(PaintedCells(), Run(1, 5, 1)) << "nothing before the first cell";
  EXPECT_EQ(vp.Text(1, 1, 5), "Name ");
}

TEST_F(ScreenTest, WritePaddedAtColumnOnePaintsTheLastCellOfTheRowAbove) {
  WritePadded(p(), "Name", 1, 5, kPaint);
  EXPECT_EQ(PaintedCells(), Join({{80, 4}}, Run(1, 5, 5)));
}

TEST_F(ScreenTest, WriteAtPaintsExactlyTheTextAndCutsItToEightyCharacters) {
  WriteAt(p(), "Hello", 20, 7, kPaint);
  EXPECT_EQ(vp.Text(20, 7, 5), "Hello");
  EXPECT_EQ(PaintedCells(), Run(20, 24, 7));

  // The text has 85 characters. Were it not cut, the five of "TAIL!" would appear at the start of
  // row 11, which is checked below.
  const std::string longText = std::string(80, 'L') + "TAIL!";
  WriteAt(p(), longText, 1, 10, kBlank);
  EXPECT_EQ(vp.Row(10), std::string(80, 'L'));
  EXPECT_EQ(vp.Text(1, 11, 5), "     ");
}

// Characters go to the console's cursor, which an invalid position does not move, while attributes
// go by cell number. The two therefore end up in different places: the text at (10, 2), the paint
// at (1, 4).
TEST_F(ScreenTest, TextForAPositionOutsideTheScreenGoesToThePreviousCursorPosition) {
  p().console.GotoXY(10, 2);
  WriteAt(p(), "ab", 81, 3, kPaint);
  EXPECT_EQ(vp.Text(10, 2, 2), "ab");
  EXPECT_EQ(PaintedCells(), Run(1, 2, 4)) << "column 81 is the first cell of the next row";
}

TEST_F(ScreenTest, HorizontalLineStopsTwoColumnsBeforeItsEnd) {
  // Writes 27 - 2 - 1 = 24 characters, in columns 2 to 25, so a caller has to pass an end two
  // columns beyond the last one wanted.
  DrawHorizontalLine(p(), 2, 27, 13, kPaint);
  EXPECT_EQ(vp.Text(1, 13, 27), " " + std::string(24, box::kHorizontal) + "  ");
  EXPECT_EQ(PaintedCells(), Run(2, 25, 13));
}

// With ends 5 and 6 the length is 6 - 5 - 1 = 0. No character is written, but an attribute run of
// 0 still paints one cell.
TEST_F(ScreenTest, HorizontalLineOfNoCharactersStillPaintsOneCell) {
  FillScreen('q');
  DrawHorizontalLine(p(), 5, 6, 9, kPaint);
  EXPECT_EQ(vp.Row(9), std::string(80, 'q'));
  EXPECT_EQ(PaintedCells(), std::vector<Cell>({{5, 9}}));
}

// The arguments are the column, then the first and last row. Only the rows between them are drawn,
// here 2 to 24, which leaves the ends free for corners.
TEST_F(ScreenTest, VerticalLineLeavesBothEndRowsAlone) {
  DrawVerticalLine(p(), 1, 1, 25, kPaint);
  std::vector<Cell> expected;
  for (int row = 2; row <= 24; ++row) {
    EXPECT_EQ(vp.Char(1, row), 0xB3) << "row " << row;
    expected.emplace_back(1, row);
  }
  EXPECT_EQ(vp.Char(1, 1), ' ');
  EXPECT_EQ(vp.Char(1, 25), ' ');
  EXPECT_EQ(PaintedCells(), expected);
}

TEST_F(ScreenTest, VerticalLineBetweenAdjacentRowsDrawsNothing) {
  FillScreen('q');
  DrawVerticalLine(p(), 30, 6, 7, kPaint);
  EXPECT_EQ(vp.Text(30, 6, 1) + vp.Text(30, 7, 1), "qq");
  EXPECT_TRUE(PaintedCells().empty());
}

// A frame function with the characters it should draw; its four numbers are left, top, right and
// bottom, all inside the frame.
struct FrameCase {
  const char* name;
  void (*draw)(Platform&, int, int, int, int, std::uint8_t);
  std::string corners;  // top left, top right, bottom left, bottom right
  char horizontal, vertical;
};

void PrintTo(const FrameCase& frame, std::ostream* out) {
  *out << frame.name;
}

class FrameTest : public ScreenTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(FrameTest, DrawsTheOutlineAndPaintsTheWholeRectangle) {
  const FrameCase& frame = GetParam();
  // Written before the frame and in another colour, to show that the frame keeps the characters
  // inside it but repaints them.
  WriteAt(p(), "inside text", 20, 10, kBlank);
  frame.draw(p(), 13, 4, 65, 18, kPaint);

  EXPECT_EQ(vp.Text(13, 4, 53),
            frame.corners[0] + std::string(51, frame.horizontal) + frame.corners[1]);
  EXPECT_EQ(vp.Text(13, 18, 53),
            frame.corners[2] + std::string(51, frame.horizontal) + frame.corners[3]);
  for (int row = 5; row <= 17; ++row) {
    // The cast is needed where char is signed: '\xB3' would otherwise be negative and never equal
    // the cell's value of 0xB3.
    EXPECT_EQ(vp.Char(13, row), static_cast<std::uint8_t>(frame.vertical)) << "row " << row;
    EXPECT_EQ(vp.Char(65, row), static_cast<std::uint8_t>(frame.vertical)) << "row " << row;
  }
  EXPECT_EQ(vp.Text(20, 10, 11), "inside text");
  EXPECT_EQ(vp.Text(14, 11, 51), std::string(51, ' '));
  std::vector<Cell> expected;
  for (int row = 4; row <= 18; ++row) expected = Join(expected, Run(13, 65, row));
  EXPECT_EQ(PaintedCells(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    SingleAndDouble, FrameTest,
    ::testing::Values(FrameCase{"single", DrawSingleFrame, "\xDA\xBF\xC0\xD9", '\xC4', '\xB3'},
                      FrameCase{"double", DrawDoubleFrame, "\xC9\xBB\xC8\xBC", '\xCD', '\xBA'}));

// The expected start is 40 minus half the length, rounded down: 5 characters start at 38, 6 at 37,
// and 78 at 1.
struct TitleCase {
  std::string text;
  int startColumn;
};

void PrintTo(const TitleCase& title, std::ostream* out) {
  *out << title.text.size() << " characters";
}

class TitleBarTest : public ScreenTest, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(TitleBarTest, CentresTheTextOnAFullWidthBar) {
  FillScreen('q');
  WriteTitleBar(p(), 1, kPaint, GetParam().text);
  const std::string& text = GetParam().text;
  const int start = GetParam().startColumn;
  // Only 79 cells are compared, since the bar paints the 80th without writing a character there.
  std::string expected(79, ' ');
  expected.replace(static_cast<std::size_t>(start - 1), text.size(), text);
  EXPECT_EQ(vp.Text(1, 1, 79), expected);
  EXPECT_EQ(PaintedCells(), Run(1, 80, 1));
  EXPECT_FALSE(vp.display.cursor.Visible());
}

INSTANTIATE_TEST_SUITE_P(Lengths, TitleBarTest,
                         ::testing::Values(TitleCase{"Maps!", 38}, TitleCase{"Mapper", 37},
                                           TitleCase{"", 40}, TitleCase{std::string(78, 'T'), 1}));

TEST_F(ScreenTest, TitleBarOnTheBottomRowNeverScrolls) {
  WriteAt(p(), "top row", 1, 1, kBlank);
  // Set directly because writing to the bottom right cell through the console could scroll the
  // screen before the test begins.
  vp.display.text.Character(80, 25) = 'X';
  WriteTitleBar(p(), 25, kPaint, "Status");
  EXPECT_EQ(vp.Text(1, 1, 7), "top row");
  EXPECT_EQ(vp.Char(80, 25), 'X') << "the 80th cell keeps its character";
  EXPECT_EQ(vp.Attribute(80, 25), kPaint) << "but takes the attribute";
  EXPECT_EQ(vp.Text(37, 25, 6), "Status");
}

// Centring would put 80 characters at column 0. The bar shows 79 of them from column 1 and leaves
// the last cell blank, so the screen does not scroll.
TEST_F(ScreenTest, TitleOfEightyCharactersStaysInFrontOfTheLastCell) {
  WriteAt(p(), "top row", 1, 1, kBlank);
  WriteTitleBar(p(), 25, kPaint, std::string(80, 'T'));
  EXPECT_EQ(vp.Text(1, 1, 7), "top row");
  EXPECT_EQ(vp.Text(1, 25, 80), std::string(79, 'T') + " ");
}

// The box takes columns 10 to 12, column 13 keeps its character, and the label fills 14 to 33.
// With one painted cell on each side that makes columns 9 to 34, 26 cells.
TEST_F(ScreenTest, CheckBoxCutsItsLabelToTwentyAndPaintsTwentySixCells) {
  FillScreen('q');
  DrawCheckBox(p(), 10, 6, kPaint, "Record a demo of the whole game");
  EXPECT_EQ(vp.Text(10, 6, 4), "( )q");
  EXPECT_EQ(vp.Text(14, 6, 21), "Record a demo of the" + std::string("q"));
  EXPECT_EQ(PaintedCells(), Run(9, 34, 6));
}

TEST_F(ScreenTest, CheckBoxMarkIsSetAndClearedWithPutChar) {
  DrawCheckBox(p(), 10, 6, kPaint, "No monsters");
  // The mark sits one column to the right of the position given to DrawCheckBox.
  PutChar(p(), 11, 6, kPaint, "*");
  EXPECT_EQ(vp.Text(10, 6, 3), "(*)");
  PutChar(p(), 11, 6, kPaint, " ");
  EXPECT_EQ(vp.Text(10, 6, 3), "( )");
}

TEST_F(ScreenTest, PutCharWritesOnlyTheFirstCharacter) {
  FillScreen('q');
  ShowCursor(p(), true);
  PutChar(p(), 40, 12, kPaint, "*xy");
  EXPECT_EQ(vp.Text(39, 12, 4), "q*qq");
  EXPECT_EQ(PaintedCells(), std::vector<Cell>({{40, 12}}));
  EXPECT_FALSE(vp.display.cursor.Visible());
}

// Painting and hiding the cursor do not depend on there being a character to write.
TEST_F(ScreenTest, PutCharWithAnEmptyTextStillPaintsAndHidesTheCursor) {
  FillScreen('q');
  ShowCursor(p(), true);
  PutChar(p(), 40, 12, kPaint, "");
  EXPECT_EQ(vp.Row(12), std::string(80, 'q'));
  EXPECT_EQ(PaintedCells(), std::vector<Cell>({{40, 12}}));
  EXPECT_FALSE(vp.display.cursor.Visible());
}

TEST_F(ScreenTest, MarkHotkeyRecoloursTheLetterAndLeavesTheCursorThere) {
  WriteAt(p(), "Options", 5, 3, kBlank);
  ShowCursor(p(), true);
  MarkHotkey(p(), 5, 3, kPaint);
  EXPECT_EQ(vp.Text(5, 3, 7), "Options");
  EXPECT_EQ(PaintedCells(), std::vector<Cell>({{5, 3}}));
  EXPECT_FALSE(vp.display.cursor.Visible());
  EXPECT_EQ(vp.display.cursor.column, 5);
  EXPECT_EQ(vp.display.cursor.row, 3);
}

TEST_F(ScreenTest, ShowCursorSetsTheUnderlineOrHiddenShape) {
  ShowCursor(p(), false);
  EXPECT_EQ(vp.display.cursor.startLine, 0x20);
  EXPECT_EQ(vp.display.cursor.endLine, 0x07);
  ShowCursor(p(), true);
  EXPECT_EQ(vp.display.cursor.startLine, 0x06);
  EXPECT_EQ(vp.display.cursor.endLine, 0x07);
}

TEST_F(ScreenTest, SoundsPlayForTheirLengthOfVirtualTime) {
  vp.clock.AdvanceTo(1000);
  ErrorBuzz(p());
  ToggleClick(p());
  PlayTone(p(), 440, 250);
  using Tone = RecordingSpeaker::Tone;
  // Each tone lists pitch, start and length. Every sound returns only when it is over, so the next
  // starts where it ended: 1000 + 80 = 1080, then 1090, and the clock stops at 1340.
  EXPECT_EQ(vp.speaker.tones,
            (std::vector<Tone>{{90, 1000, 80}, {100, 1080, 10}, {440, 1090, 250}}));
  EXPECT_FALSE(vp.speaker.Sounding());
  EXPECT_EQ(vp.clock.Now(), 1340u);
}

// A key typed during a sound neither shortens it nor is lost.
TEST_F(ScreenTest, KeyTypedDuringASoundWaitsUntilItsEnd) {
  // The key arrives at 30, in the middle of a sound that lasts until 80.
  vp.PushPause(30);
  vp.PushKey('k');
  ErrorBuzz(p());
  EXPECT_EQ(vp.speaker.tones, (std::vector<RecordingSpeaker::Tone>{{90, 0, 80}}));
  EXPECT_EQ(vp.clock.Now(), 80u);
  EXPECT_EQ(p().keyboard.ReadKey(), 'k');
}

}  // namespace
}  // namespace gk
