// However the program ends, the terminal is handed back in order: cooked
// mode, the normal screen, the cursor shown, and the last words visible.
#include <signal.h>

#include <gtest/gtest.h>

#include "tests/host/terminal/showcase_fixture.h"

namespace gk::test {
namespace {

// These are flags that raw mode usually clears: line editing, echo, signal keys, flow control, CR
// to NL on input and output processing. Each has its own EXPECT, so a failure names the flag left
// off.
void ExpectCookedModes(const termios& modes) {
  EXPECT_TRUE(modes.c_lflag & ICANON);
  EXPECT_TRUE(modes.c_lflag & ECHO);
  EXPECT_TRUE(modes.c_lflag & ISIG);
  EXPECT_TRUE(modes.c_iflag & IXON);
  EXPECT_TRUE(modes.c_iflag & ICRNL);
  EXPECT_TRUE(modes.c_oflag & OPOST);
}

// Call this after WaitForExit: while the program runs, the modes and the alternate screen are
// still its own.
void ExpectTerminalBack(const PtyTerminal& terminal) {
  ExpectCookedModes(terminal.Modes());
  EXPECT_FALSE(terminal.AlternateScreen());
  EXPECT_TRUE(terminal.CursorVisible());
}

TEST_F(ShowcaseTest, ARuntimeErrorLeavesItsLastWordsOnTheNormalScreen) {
  PtyTerminal& terminal = Start({"runtime-error"});
  const auto status = terminal.WaitForExit();
  ASSERT_TRUE(status.has_value());
  // WEXITSTATUS has a meaning only after a normal exit, so that is asserted first.
  ASSERT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 101);
  ExpectTerminalBack(terminal);

  // The rows up to the cursor's, as the screen showed them.
  EXPECT_EQ(terminal.RowText(1), std::u32string(80, U' '));
  // ShowRuntimeError writes two line feeds first, so rows 1 and 2 stay blank, the words land on
  // row 3, and WriteLine moves on to row 4 for the error message.
  EXPECT_EQ(terminal.RowText(2), std::u32string(80, U' '));
  EXPECT_TRUE(terminal.RowText(3).starts_with(U"  Last words before the end "));
  EXPECT_TRUE(terminal.RowText(4).starts_with(U"Runtime error 101 "));
  // The shell's prompt comes where the Mapper's cursor stood.
  EXPECT_EQ(terminal.CursorRow(), 5);
  EXPECT_EQ(terminal.CursorColumn(), 1);
}

class SignalEnding : public ShowcaseTest, public ::testing::WithParamInterface<int> {};

TEST_P(SignalEnding, RestoresTheTerminalAndDiesOfTheSignal) {
  PtyTerminal& terminal = Start({"keys"});
  // Waiting for the drawn screen makes sure that the signal meets a program that has already taken
  // over the terminal.
  ASSERT_TRUE(terminal.WaitForText(U"Keys:"));
  kill(terminal.Pid(), GetParam());
  const auto status = terminal.WaitForExit();
  ASSERT_TRUE(status.has_value());
  // The program must die of the signal itself, not exit with a code, so that its parent sees the
  // true cause.
  ASSERT_TRUE(WIFSIGNALED(*status));
  EXPECT_EQ(WTERMSIG(*status), GetParam());
  ExpectTerminalBack(terminal);
}

// The suffix of each test name is the signal's short name, such as TERM for SIGTERM.
INSTANTIATE_TEST_SUITE_P(Signals, SignalEnding,
                         ::testing::Values(SIGTERM, SIGHUP, SIGINT, SIGUSR1, SIGALRM, SIGPIPE,
                                           SIGXCPU),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

// Closing the terminal's window ends a program that waits for a key.
TEST_F(ShowcaseTest, AClosedTerminalEndsTheProgram) {
  PtyTerminal& terminal = Start({"keys"});
  ASSERT_TRUE(terminal.WaitForText(U"Keys:"));
  // The terminal is gone after this, so only the cause of death is checked, not the modes.
  terminal.HangUp();
  const auto status = terminal.WaitForExit();
  ASSERT_TRUE(status.has_value());
  ASSERT_TRUE(WIFSIGNALED(*status));
  EXPECT_EQ(WTERMSIG(*status), SIGHUP);
}

// 23 rows are one short of the 24 needed, so the notice stands instead of the screen. Here Ctrl-C
// ends the program with status 1, while at the key echo it is read as key code 3.
TEST_F(ShowcaseTest, CtrlCAtTheSizeNoticeEndsTheProgram) {
  PtyTerminal& terminal = Start({"keys"}, OfSize(80, 23));
  ASSERT_TRUE(terminal.WaitForText(U"Ctrl-C ends the Mapper."));
  terminal.Type("\x03");
  const auto status = terminal.WaitForExit();
  ASSERT_TRUE(status.has_value());
  ASSERT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 1);
  ExpectTerminalBack(terminal);
}

TEST_F(ShowcaseTest, AnUnknownDisplaySettingIsReportedBeforeTheTerminalIsTouched) {
  PtyTerminal& terminal = Start({"keys"}, WithEnvironment("GKMAPPER_DISPLAY=window"));
  const auto status = terminal.WaitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1);
  EXPECT_TRUE(terminal.Shows(U"GKMAPPER_DISPLAY"));
  // The whole output is searched because AlternateScreen() would also be false if the program had
  // entered the alternate screen and left it again.
  EXPECT_EQ(terminal.Output().find("\x1b[?1049h"), std::string::npos);
  ExpectCookedModes(terminal.Modes());
}

}  // namespace
}  // namespace gk::test
