/*
 * Checks the text console of the virtual platform: control codes, wrapping, scrolling, cursor
 * limits and clearing. The written strings are table-driven, each WriteCase giving a start, a
 * text, the final cursor and some cells, while the remaining tests set up their own screens. Every
 * test builds its own VirtualPlatform, acts through the Console and reads the result back through
 * the platform's screen helpers. Positions are column before row, counted from 1.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/virtual/virtual_platform.h"

namespace gk {
namespace {

// Text written at a start position: where the cursor ends and what some
// cells then hold. The screen starts cleared.
struct WriteCase {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  int column, row;
  std::string text;
  int endColumn, endRow;
  // Each entry is a (column, row) pair and the character code expected there.
  std::vector<std::pair<std::pair<int, int>, std::uint8_t>> cells;
};

// GoogleTest finds this overload by the argument's type and prints the name for a failing case
// instead of the struct's bytes.
void PrintTo(const WriteCase& c, std::ostream* out) {
  *out << c.name;
}

class ConsoleWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(ConsoleWrite, InterpretsOnlyBellBackspaceLineFeedAndCarriageReturn) {
  const WriteCase& c = GetParam();
  VirtualPlatform vp;
  Console& console = vp.platform().console;
  console.GotoXY(c.column, c.row);
  console.Write(c.text);
  EXPECT_EQ(console.WhereX(), c.endColumn);
  EXPECT_EQ(console.WhereY(), c.endRow);
  for (const auto& [cell, code] : c.cells) {
    EXPECT_EQ(vp.Char(cell.first, cell.second), code)
        << "cell " << cell.first << "," << cell.second << "\n"
        << vp.Dump();
  }
}

// In the first case "ab" moves the cursor to column 3 and the backspace to 2, with the b still
// there. In the line feed case the a leaves the cursor at 11, so b lands at (11, 3) and the cursor
// ends at 12. The glyph case passes a length of 6 because its text begins with a null byte, which
// would otherwise end the string.
INSTANTIATE_TEST_SUITE_P(
    Codes, ConsoleWrite,
    ::testing::Values(
        WriteCase{"backspace_steps_back_without_erasing",
                  1,
                  1,
                  "ab\b",
                  2,
                  1,
                  {{{1, 1}, 'a'}, {{2, 1}, 'b'}}},
        WriteCase{"backspace_at_column_one_stays", 1, 3, "\bX", 2, 3, {{{1, 3}, 'X'}}},
        WriteCase{"carriage_return",
                  10,
                  2,
                  "ab\rc",
                  2,
                  2,
                  {{{1, 2}, 'c'}, {{10, 2}, 'a'}, {{11, 2}, 'b'}}},
        WriteCase{"line_feed_keeps_the_column",
                  10,
                  2,
                  "a\nb",
                  12,
                  3,
                  {{{10, 2}, 'a'}, {{11, 3}, 'b'}, {{10, 3}, ' '}}},
        WriteCase{"bell_writes_nothing", 5, 5, "\a", 5, 5, {{{5, 5}, ' '}}},
        WriteCase{
            "other_codes_are_glyphs",
            1,
            4,
            std::string("\0\t\x1b\x1a\x7f\xff", 6),
            7,
            4,
            {{{1, 4}, 0}, {{2, 4}, 9}, {{3, 4}, 27}, {{4, 4}, 26}, {{5, 4}, 127}, {{6, 4}, 255}}},
        WriteCase{"last_column_wraps", 80, 6, "ab", 2, 7, {{{80, 6}, 'a'}, {{1, 7}, 'b'}}}),
    [](const auto& info) { return std::string(info.param.name); });

// One finished tone is expected: by the time Write returns, the speaker is silent again.
TEST(Console, BellSoundsTheSpeaker) {
  VirtualPlatform vp;
  vp.platform().console.Write("\a");
  ASSERT_EQ(vp.speaker.tones.size(), 1u);
  EXPECT_GT(vp.speaker.tones[0].duration, 0u);
  EXPECT_FALSE(vp.speaker.Sounding());
}

// The last cell of the screen, in either text mode, scrolls the screen up
// by one row; so does a line feed on the bottom row. The new bottom row is
// blank in the console's colour.
TEST(Console, TheLastCellAndALineFeedOnTheBottomRowScroll) {
  for (const VideoMode mode : {VideoMode::Text80x25, VideoMode::Text80x50}) {
    VirtualPlatform vp;
    vp.video.SetMode(mode);
    Console& console = vp.platform().console;
    // Read after SetMode, as the row count depends on the mode.
    const int last = console.Rows();
    console.GotoXY(1, 1);
    console.Write("top");
    console.GotoXY(1, 2);
    console.Write("second");
    console.SetAttribute(0x1E);
    // The y goes to column 79 and the z to the last cell, which scrolls at once: "top" is lost,
    // "second" moves to row 1, and "yz" to the row above the bottom.
    console.GotoXY(79, last);
    console.Write("yz");
    EXPECT_EQ(vp.Text(1, 1, 6), "second") << last << " rows";
    EXPECT_EQ(vp.Text(79, last - 1, 2), "yz") << last << " rows";
    EXPECT_EQ(vp.Row(last), std::string(80, ' ')) << last << " rows";
    EXPECT_EQ(vp.Attribute(1, last), 0x1E) << last << " rows";
    EXPECT_EQ(vp.Attribute(80, last), 0x1E) << last << " rows";
    EXPECT_EQ(console.WhereX(), 1);
    EXPECT_EQ(console.WhereY(), last);

    // Here the line feed does the scrolling. The cursor stays in column 6, after the q, instead of
    // returning to column 1.
    console.GotoXY(5, last);
    console.Write("q\n");
    EXPECT_EQ(vp.Char(5, last - 1), 'q') << last << " rows";
    EXPECT_EQ(console.WhereX(), 6);
    EXPECT_EQ(console.WhereY(), last);
  }
}

TEST(Console, AMoveOutsideTheScreenIsIgnored) {
  VirtualPlatform vp;
  Console& console = vp.platform().console;
  console.GotoXY(7, 9);
  // Each position is just one step past an edge, and the cursor must stay at (7, 9).
  for (const auto& [column, row] : {std::pair{0, 5}, {81, 5}, {5, 0}, {5, 26}}) {
    console.GotoXY(column, row);
    EXPECT_EQ(console.WhereX(), 7) << column << "," << row;
    EXPECT_EQ(console.WhereY(), 9) << column << "," << row;
  }
  // The limit follows the mode: row 26 was refused in 25 rows, but row 50 is valid now.
  vp.video.SetMode(VideoMode::Text80x50);
  console.GotoXY(5, 50);
  EXPECT_EQ(console.WhereY(), 50);
}

TEST(Console, ClearScreenFillsWithBlanksInTheCurrentColourAndHomesTheCursor) {
  VirtualPlatform vp;
  Console& console = vp.platform().console;
  console.Write("text");
  // The background fills the high four bits and the foreground the low ones: 1 * 16 + 14 = 0x1E.
  console.SetForeground(14);
  console.SetBackground(1);
  console.ClearScreen();
  EXPECT_EQ(console.WhereX(), 1);
  EXPECT_EQ(console.WhereY(), 1);
  for (const auto& [column, row] : {std::pair{1, 1}, {80, 25}, {40, 12}}) {
    EXPECT_EQ(vp.Char(column, row), ' ');
    EXPECT_EQ(vp.Attribute(column, row), 0x1E);
  }
}

}  // namespace
}  // namespace gk
