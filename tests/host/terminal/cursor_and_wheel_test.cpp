// The cursor's shape and the mouse wheel in a real pseudo-terminal.
#include <gtest/gtest.h>

#include <string>

#include "tests/host/terminal/showcase_fixture.h"

namespace gk::test {
namespace {

// The key echo shows the text screens' cursor, scan lines 6 to 7: a
// blinking underline. The terminal's own shape comes back at the end.
TEST_F(ShowcaseTest, TheCursorIsABlinkingUnderlineUntilTheEnd) {
  PtyTerminal& terminal = Start({"keys"});
  ASSERT_TRUE(terminal.WaitForText(U"Keys:"));
  terminal.Settle();
  const std::string& output = terminal.Output();
  const std::size_t underline = output.rfind("\x1b[3 q");
  ASSERT_NE(underline, std::string::npos);
  EXPECT_LT(underline, output.rfind("\x1b[?25h"));
  terminal.Type("q");
  ASSERT_TRUE(terminal.WaitForExit().has_value());
  EXPECT_GT(terminal.Output().rfind("\x1b[0 q"), terminal.Output().rfind("\x1b[3 q"));
}

TEST_F(ShowcaseTest, AStartedProgramGetsTheTerminalsOwnCursorShape) {
  PtyTerminal& terminal = Start({"run", "C:\\USR\\BIN\\PRINTF", "child\\n"});
  ASSERT_TRUE(terminal.WaitForText(U"x runs it"));
  terminal.Type("x");
  ASSERT_TRUE(terminal.WaitForText(U"[back]"));
  const std::string& output = terminal.Output();
  const std::size_t child = output.find("child\r\n");
  ASSERT_NE(child, std::string::npos);
  // Handed over in its own shape before the child writes anything.
  EXPECT_NE(output.rfind("\x1b[0 q", child), std::string::npos);
  terminal.Type("q");
  ASSERT_TRUE(terminal.WaitForExit().has_value());
}

// The 50-row mode in 25 rows: the wheel (mouse reports, three rows a notch)
// scrolls the window between the pinned first and last rows, a key brings it
// back to the work, and mouse reporting ends with the viewport.
TEST_F(ShowcaseTest, TheWheelScrollsTheViewportUntilTheNextKey) {
  PtyTerminal& terminal = Start({"tall"});
  ASSERT_TRUE(terminal.WaitForText(U"Row 24"));
  EXPECT_NE(terminal.Output().find("\x1b[?1000h"), std::string::npos);
  const std::string wheelDown = "\x1b[Ma**";
  terminal.Type(wheelDown + wheelDown + wheelDown);
  ASSERT_TRUE(terminal.WaitFor([&] { return terminal.RowText(2).starts_with(U"Row 11 "); }))
      << terminal.ScreenText().size();
  EXPECT_TRUE(terminal.RowText(1).starts_with(U"Row 1 "));
  EXPECT_TRUE(terminal.RowText(25).starts_with(U"Row 50"));
  terminal.Type("\x1b[M`**");
  ASSERT_TRUE(terminal.WaitFor([&] { return terminal.RowText(2).starts_with(U"Row 8 "); }));
  terminal.Type("\x1b[B\x1b[B");  // the cursor to row 3, above the window
  ASSERT_TRUE(terminal.WaitFor([&] { return terminal.RowText(2).starts_with(U"Row 3 "); }));

  terminal.Type("b");
  ASSERT_TRUE(terminal.WaitForText(U"Back to 25 rows"));
  terminal.Settle();
  EXPECT_GT(terminal.Output().rfind("\x1b[?1000l"), terminal.Output().rfind("\x1b[?1000h"));
  terminal.Type("q");
  ASSERT_TRUE(terminal.WaitForExit().has_value());
}

}  // namespace
}  // namespace gk::test
