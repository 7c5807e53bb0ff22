// Waiting in the event loop: a delay ends early only for a key, and a
// program that runs meanwhile gets the terminal in cooked mode.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "tests/terminal/showcase_fixture.h"

namespace gk::test {
namespace {

// The milliseconds the showcase reports on "waited N ms".
int WaitedMilliseconds(const PtyTerminal& terminal) {
  const std::u32string row = terminal.RowText(13);
  const std::size_t start = row.find(U"waited ");
  if (start == std::u32string::npos) return -1;
  int value = 0;
  for (std::size_t i = start + 7; i < row.size() && row[i] >= U'0' && row[i] <= U'9'; ++i) {
    value = value * 10 + static_cast<int>(row[i] - U'0');
  }
  return value;
}

TEST_F(ShowcaseTest, AKeyEndsADelayEarly) {
  PtyTerminal& terminal = Start({"delay"});
  ASSERT_TRUE(terminal.WaitForText(U"waiting"));
  terminal.Type("k");
  ASSERT_TRUE(terminal.WaitForText(U"waited", 4s));
  EXPECT_LT(WaitedMilliseconds(terminal), 4000);
}

TEST_F(ShowcaseTest, AResizeDoesNotEndADelay) {
  PtyTerminal& terminal = Start({"delay"});
  ASSERT_TRUE(terminal.WaitForText(U"waiting"));
  terminal.Resize(90, 30);
  ASSERT_TRUE(terminal.WaitForText(U"waited", 10s));
  EXPECT_GE(WaitedMilliseconds(terminal), 5000);
}

// The child's output goes to the normal screen below the model's rows, and
// the console continues where the child left the cursor.
TEST_F(ShowcaseTest, AProgramRunsOnTheNormalScreenAndTheConsoleContinuesBelowIt) {
  PtyTerminal& terminal = Start({"run", "C:\\USR\\BIN\\PRINTF", "one\\ntwo\\nthree\\n"});
  ASSERT_TRUE(terminal.WaitForText(U"x runs it"));
  terminal.Type("x");
  ASSERT_TRUE(terminal.WaitForText(U"[back]"));
  EXPECT_TRUE(terminal.AlternateScreen());
  EXPECT_TRUE(terminal.RowText(1).starts_with(U"Before the program "));
  EXPECT_TRUE(terminal.RowText(5).starts_with(U"[back] "));

  const std::string& output = terminal.Output();
  const std::size_t released = output.find("\x1b[?1049l");
  ASSERT_NE(released, std::string::npos);
  EXPECT_NE(output.find("Before the program", released), std::string::npos);
  EXPECT_NE(output.find("one\r\ntwo\r\nthree\r\n", released), std::string::npos);

  terminal.Type("q");
  ASSERT_TRUE(terminal.WaitForExit().has_value());
}

TEST_F(ShowcaseTest, AProgramGetsTheTerminalInCookedMode) {
  PtyTerminal& terminal = Start({"run", "C:\\USR\\BIN\\STTY", "-a"});
  ASSERT_TRUE(terminal.WaitForText(U"x runs it"));
  terminal.Type("x");
  ASSERT_TRUE(terminal.WaitForText(U"[back]"));
  const std::string& output = terminal.Output();
  const std::size_t released = output.find("\x1b[?1049l");
  ASSERT_NE(released, std::string::npos);
  std::istringstream child(output.substr(released));
  std::set<std::string> words;
  for (std::string word; child >> word;) words.insert(word);
  for (const char* mode : {"icanon", "echo", "isig", "ixon", "opost"}) {
    EXPECT_TRUE(words.contains(mode)) << mode;
  }
  // Back in the Mapper, keys are raw again.
  terminal.Type("\x03q");
  ASSERT_TRUE(terminal.WaitForExit().has_value());
}

}  // namespace
}  // namespace gk::test
