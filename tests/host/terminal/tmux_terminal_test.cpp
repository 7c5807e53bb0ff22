// The showcase in tmux, a terminal many players run the Mapper in: tmux's
// own key sequences and its record of what the screen shows.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/support/pty_terminal.h"
#include "tests/support/tmux_session.h"

namespace gk::test {
namespace {

using namespace std::chrono_literals;
using pty::TerminalScreen;
using pty::TmuxSession;

// Whether any cell shows the colour (0xRRGGBB) in front or behind.
bool HasColour(const TerminalScreen& screen, bool background, std::uint32_t colour) {
  for (const auto& row : screen.rows) {
    for (const pty::TerminalCell& cell : row) {
      if ((background ? cell.background : cell.foreground) == colour) return true;
    }
  }
  return false;
}

// The screen once it shows the text, or the last capture after the time limit.
TerminalScreen CaptureWhenShows(TmuxSession& tmux, const std::string& text) {
  const auto screen = tmux.WaitForText(text, 10s);
  return screen ? *screen : tmux.Capture();
}

TEST(TmuxTerminal, KeysFromTmuxArriveAsDosCodesAndTheScreenShowsInColour) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  const ProgramCopy program(GK_TERMINAL_SHOWCASE);
  TmuxSession tmux(80, 25, program.Directory(), {program.Path(), "keys"}, {"COLORTERM=truecolor"});
  ASSERT_TRUE(tmux.Started()) << "tmux did not start the showcase";
  ASSERT_TRUE(CaptureWhenShows(tmux, "Keys:").Shows("Keys:"));

  tmux.SendKeys({"a", "Up", "F1", "S-F1", "C-F1", "M-x", "Home", "End", "PPage", "DC", "BTab",
                 "C-c", "C-s", "C-q", "é"});
  const std::string echo = "Keys: 97 0 72 0 59 0 84 0 94 0 45 0 71 0 79 0 73 0 83 0 15 3 19 17 130";
  const TerminalScreen screen = CaptureWhenShows(tmux, echo);
  EXPECT_TRUE(screen.Shows(echo)) << screen.Text();
  EXPECT_TRUE(screen.Shows("╔═══")) << screen.Text();

  // The title bar: white on blue, as the DAC has them.
  const TerminalScreen coloured = CaptureWhenShows(tmux, "Key echo");
  EXPECT_TRUE(HasColour(coloured, true, 0x0000AA)) << coloured.Text();
  EXPECT_TRUE(HasColour(coloured, false, 0xFFFFFF)) << coloured.Text();

  EXPECT_EQ(tmux.Format("#{alternate_on}"), "1");
  tmux.SendKeys({"q"});
  ASSERT_TRUE(tmux.WaitForExit(10s).has_value());
  // Back on the normal screen, which keeps the rows up to the cursor's.
  EXPECT_EQ(tmux.Format("#{alternate_on}"), "0");
  const TerminalScreen ended = tmux.Capture();
  EXPECT_TRUE(ended.Shows(echo)) << ended.Text();
}

// tmux with TERM=xterm-256color, as many set it: the Mapper sends no
// query that tmux would take for the pane's title, knowing tmux from $TMUX
// or, where that is not passed on, from tmux's answer to the version query.
TEST(TmuxTerminal, ThePaneTitleStaysAsItWas) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  const ProgramCopy program(GK_TERMINAL_SHOWCASE);
  for (const char* tmuxVariable : {"TMUX=kept", "TMUX"}) {
    SCOPED_TRACE(tmuxVariable);
    std::vector<std::string> environment{"TERM=xterm-256color", "COLORTERM=truecolor"};
    if (std::string_view(tmuxVariable) == "TMUX") environment.push_back("TMUX");
    TmuxSession tmux(80, 25, program.Directory(), {program.Path(), "keys"}, environment);
    ASSERT_TRUE(tmux.Started()) << "tmux did not start the showcase";
    const std::string title = tmux.Format("#{pane_title}");
    ASSERT_TRUE(CaptureWhenShows(tmux, "Keys:").Shows("Keys:"));
    tmux.SendKeys({"q"});
    ASSERT_TRUE(tmux.WaitForExit(10s).has_value());
    EXPECT_EQ(tmux.Format("#{pane_title}"), title);
    EXPECT_EQ(tmux.Format("#{pane_title}").find("Gi="), std::string::npos);
  }
}

}  // namespace
}  // namespace gk::test
