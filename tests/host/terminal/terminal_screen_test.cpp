// What the user sees in a real terminal: the model's cells with their glyphs
// and colours, keys read as DOS codes, the size notice and the 50-row modes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/host/terminal/cp437.h"
#include "tests/host/terminal/showcase_fixture.h"
#include "tests/support/vt_screen.h"

namespace gk::test {
namespace {

using ::testing::IsEmpty;

// The indexes are the halves of the showcase's attributes: kTitle 0x1F is 15 on 1, kFrame 0x1E is
// 14 on 1, and kHighlight 0x4F is 15 on 4.
constexpr Rgb kBlue = kVgaColours[1];
constexpr Rgb kRed = kVgaColours[4];
constexpr Rgb kYellow = kVgaColours[14];
constexpr Rgb kWhite = kVgaColours[15];

// "Keys:" fills columns 3 to 7 and the echo starts at column 9, hence the one space between. Only
// the start of the row is compared, so a wrong or extra code before the expected ones fails, but
// further codes after them do not. Give each code its trailing space, as ShowKeys writes it.
bool EchoShows(PtyTerminal& terminal, std::u32string_view codes) {
  return terminal.WaitFor([&] {
    return terminal.RowText(10).starts_with(U32("  Keys:") + U" " + std::u32string(codes));
  });
}

TEST_F(ShowcaseTest, DrawsTheToolkitScreenWithItsGlyphsAndColours) {
  PtyTerminal& terminal = Start({"keys"});
  ASSERT_TRUE(terminal.WaitForText(U"Key echo"));
  ASSERT_TRUE(terminal.WaitForText(U"Keys:"));

  // The frame runs from column 2 to 79: two corners with 76 bars between them, and a blank column
  // on either side.
  EXPECT_EQ(terminal.RowText(3), U" ╔" + std::u32string(76, U'═') + U"╗ ");
  // The inner frame's corner is at column 10, after seven blanks, so 11 characters reach one past
  // it.
  EXPECT_EQ(terminal.RowText(4).substr(0, 11), U" ║       ┌─");
  EXPECT_EQ(terminal.RowText(8), U" ╚" + std::u32string(76, U'═') + U"╝ ");
  // The title bar spans the row; the frame takes its colours.
  for (int column : {1, 40, 80}) {
    EXPECT_EQ(terminal.Background(column, 1), kBlue) << column;
    EXPECT_EQ(terminal.Foreground(column, 1), kWhite) << column;
  }
  EXPECT_EQ(terminal.Foreground(2, 3), kYellow);
  EXPECT_EQ(terminal.Background(2, 3), kBlue);
  EXPECT_EQ(terminal.Foreground(3, 10), kWhite);
  EXPECT_EQ(terminal.Background(3, 10), kRed);
  EXPECT_TRUE(terminal.AlternateScreen());
}

TEST_F(ShowcaseTest, TypedKeysArriveAsDosCodesAndTheEchoShowsAtOnce) {
  PtyTerminal& terminal = Start({"keys"});
  ASSERT_TRUE(terminal.WaitForText(U"Keys:"));
  // a, Up, F1, Ctrl-C, Ctrl-S, Ctrl-Q, é, Alt-X, Shift-Tab, Backspace.
  terminal.Type("a\x1b[A\x1bOP\x03\x13\x11\xc3\xa9\x1bx\x1b[Z\x7f");
  // Keys without a character arrive as 0 and then a scan code: Up is 0 72, F1 is 0 59, Alt-X is 0
  // 45 and Shift-Tab is 0 15. The two UTF-8 bytes of é become the single code 130, and the byte 7F
  // sent for Backspace becomes 8.
  const std::u32string codes = U"97 0 72 0 59 3 19 17 130 0 45 0 15 8 ";
  EXPECT_TRUE(EchoShows(terminal, codes));
  // The console's cursor is the terminal's, shown where the echo goes on.
  EXPECT_TRUE(terminal.CursorVisible());
  EXPECT_EQ(terminal.CursorRow(), 10);
  // The codes take 37 characters, so from column 9 the cursor has moved to column 46.
  EXPECT_EQ(terminal.CursorColumn(), 9 + static_cast<int>(codes.size()));

  // A lone Esc is the Esc key once the terminal has paused after it.
  terminal.Type("\x1b");
  // Without this pause, Esc and z would arrive together and could be read as Alt-Z, just as Esc
  // and x above are Alt-X.
  terminal.Settle(200ms);
  terminal.Type("z");
  EXPECT_TRUE(EchoShows(terminal, codes + U"27 122 "));

  terminal.Type("q");
  const auto status = terminal.WaitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
}

TEST_F(ShowcaseTest, EveryCodeShowsItsGlyphAndNoControlByteReachesTheTerminal) {
  PtyTerminal& terminal = Start({"glyphs"});
  ASSERT_TRUE(terminal.WaitForText(U"All 256 codes"));
  // Code 255 is the last cell that ShowGlyphs fills: column 1 + 31 * 2 = 63, row 3 + 7 = 10. The
  // column and row formulas below must match the ones there.
  ASSERT_TRUE(terminal.WaitFor([&] { return terminal.Glyph(63, 10) == Cp437ToUnicode(255); }));
  for (int code = 0; code < 256; ++code) {
    const int column = 1 + (code % 32) * 2;
    const int row = 3 + code / 32;
    const char32_t glyph = terminal.Glyph(column, row);
    const char32_t expected = Cp437ToUnicode(static_cast<std::uint8_t>(code));
    // A glyph of 0 counts as a space.
    EXPECT_EQ(glyph == 0 ? U' ' : glyph, expected) << "code " << code;
    // The same formula as in ShowGlyphs. Code 65 is 0x41, which gives 0x31: foreground 1 on
    // background 3. The mask keeps the top bit clear, so backgrounds stay within 0 to 7.
    const int attribute = (code & 0x7F) ^ 0x70;
    EXPECT_EQ(terminal.Foreground(column, row), kVgaColours[attribute & 15]) << "code " << code;
    EXPECT_EQ(terminal.Background(column, row), kVgaColours[attribute >> 4]) << "code " << code;
  }
  terminal.Type("q");
  ASSERT_TRUE(terminal.WaitForExit().has_value());
  // The output is cut where the program leaves the alternate screen, so the closing sequences are
  // not judged.
  EXPECT_THAT(ControlFaults(WhileRunning(terminal.Output())), IsEmpty());
}

// Colours follow what the terminal takes: the nearest of 256 colours without
// COLORTERM, and palette colours where the terminal answers a palette query.
TEST_F(ShowcaseTest, WithoutTruecolourTheNearestOf256ColoursIsUsed) {
  PtyTerminal& terminal = Start({"keys"}, WithEnvironment("COLORTERM="));
  ASSERT_TRUE(terminal.WaitForText(U"Keys:"));
  // Truecolour sequences have the form 38;2;r;g;b or 48;2;r;g;b, so ";2;" would give one away.
  EXPECT_EQ(WhileRunning(terminal.Output()).find(";2;"), std::string::npos);
  EXPECT_EQ(terminal.BackgroundIndex(1, 1), NearestXterm256(kBlue));
  EXPECT_EQ(terminal.BackgroundIndex(3, 10), NearestXterm256(kRed));
}

TEST_F(ShowcaseTest, ATerminalThatTakesPaletteChangesGetsTheTextColoursAsItsPalette) {
  PtyTerminal::Options options;
  options.paletteChanges = true;
  PtyTerminal& terminal = Start({"keys"}, options);
  ASSERT_TRUE(terminal.WaitForText(U"Keys:"));
  // The index has to be translated because the two orders differ: text colour 1 is blue, while
  // ANSI colour 1 is red.
  EXPECT_EQ(terminal.BackgroundIndex(1, 1), AnsiIndexOfTextColour(1));
  EXPECT_EQ(terminal.Background(1, 1), kBlue);
  EXPECT_EQ(terminal.Background(3, 10), kRed);
  terminal.Type("q");
  ASSERT_TRUE(terminal.WaitForExit().has_value());
  // The terminal's own palette comes back at the end.
  EXPECT_NE(terminal.Output().find("\x1b]104"), std::string::npos);
}

TEST_F(ShowcaseTest, ASmallTerminalShowsTheNoticeUntilItIsResized) {
  PtyTerminal& terminal = Start({"keys"}, OfSize(80, 23));
  ASSERT_TRUE(terminal.WaitForText(U"The Mapper needs a terminal of at least 80x24"));
  EXPECT_TRUE(terminal.Shows(U"80x23"));
  EXPECT_FALSE(terminal.Shows(U"Keys:"));
  // Keys typed at the notice have nothing to act on.
  terminal.Type("zz");
  // Gives the program time to read both keys while the notice is still up; after the resize they
  // could count as input to the key echo.
  terminal.Settle(100ms);

  terminal.Resize(80, 24);
  ASSERT_TRUE(terminal.WaitForText(U"Keys:"));
  EXPECT_FALSE(terminal.Shows(U"The Mapper needs"));
  terminal.Type("a");
  // The row must begin with 97, so this also shows that neither z was kept.
  EXPECT_TRUE(EchoShows(terminal, U"97 "));
}

TEST_F(ShowcaseTest, ALargerTerminalShowsTheScreenAtTheTopLeft) {
  PtyTerminal& terminal = Start({"keys"}, OfSize(100, 30));
  ASSERT_TRUE(terminal.WaitForText(U"Keys:"));
  EXPECT_EQ(terminal.Glyph(2, 3), U'╔');
  // Columns 81 to 100 lie to the right of the 80-column screen, and row 27 below its 25 rows; both
  // must stay blank.
  EXPECT_EQ(terminal.RowText(3).substr(80), std::u32string(20, U' '));
  EXPECT_EQ(terminal.RowText(27), std::u32string(100, U' '));
}

TEST_F(ShowcaseTest, FiftyRowsFitA50RowTerminal) {
  PtyTerminal& terminal = Start({"tall"}, OfSize(80, 50));
  ASSERT_TRUE(terminal.WaitForText(U"Row 50"));
  for (int row = 1; row <= 50; ++row) {
    // The space after the number tells "Row 5" from "Row 50".
    EXPECT_TRUE(terminal.RowText(row).starts_with(U32("Row " + std::to_string(row) + " ")))
        << "row " << row;
  }
  EXPECT_EQ(terminal.Output().find("\x1b[8;50;80t"), std::string::npos) << "no resize was needed";
}

TEST_F(ShowcaseTest, FiftyRowsInA25RowTerminalShowAViewportThatFollowsTheCursor) {
  PtyTerminal& terminal = Start({"tall"});
  ASSERT_TRUE(terminal.WaitForText(U"Row 50"));
  EXPECT_NE(terminal.Output().find("\x1b[8;50;80t"), std::string::npos) << "asks for 50 rows";
  EXPECT_TRUE(terminal.RowText(1).starts_with(U"Row 1 "));
  EXPECT_TRUE(terminal.RowText(2).starts_with(U"Row 2 "));
  EXPECT_TRUE(terminal.RowText(24).starts_with(U"Row 24 "));
  // The 50 rows do not fit, so the first and last rows stay in place and the 23 terminal rows
  // between them show a part of the rest, at first rows 2 to 24.
  EXPECT_TRUE(terminal.RowText(25).starts_with(U"Row 50 "));

  // Each Down arrives as 0 and 0x50 and moves the cursor one row, from row 1 to row 31. The view
  // scrolls just far enough to show that row at terminal row 24, so terminal row 2 shows row 31 -
  // 22 = 9.
  for (int i = 0; i < 30; ++i) terminal.Type("\x1b[B");
  ASSERT_TRUE(terminal.WaitFor([&] { return terminal.RowText(24).starts_with(U"Row 31 "); }));
  EXPECT_TRUE(terminal.RowText(1).starts_with(U"Row 1 "));
  EXPECT_TRUE(terminal.RowText(2).starts_with(U"Row 9 "));
  EXPECT_TRUE(terminal.RowText(25).starts_with(U"Row 50 "));
  EXPECT_EQ(terminal.CursorRow(), 24);
}

TEST_F(ShowcaseTest, ATerminalThatResizesOnRequestGrowsForFiftyRowsAndShrinksBack) {
  PtyTerminal& terminal = Start({"tall"}, ResizingOnRequest());
  // The terminal's size and its contents can change at different moments, so both are awaited
  // together.
  ASSERT_TRUE(terminal.WaitFor(
      [&] { return terminal.Rows() == 50 && terminal.RowText(50).starts_with(U"Row 50 "); }));
  // In the 25-row viewport this line would show row 50; here all the rows fit and nothing is left
  // out.
  EXPECT_TRUE(terminal.RowText(25).starts_with(U"Row 25 "));

  // In ShowTall, b draws the frame again, and DrawFrame sets the 80x25 mode, which brings the
  // request to shrink.
  terminal.Type("b");
  ASSERT_TRUE(terminal.WaitFor(
      [&] { return terminal.Rows() == 25 && terminal.Shows(U"Back to 25 rows"); }));
  EXPECT_EQ(terminal.Columns(), 80);
}

}  // namespace
}  // namespace gk::test
