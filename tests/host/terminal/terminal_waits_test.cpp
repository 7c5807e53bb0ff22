// Waiting in the event loop: a delay ends early only for a key, and a
// program that runs meanwhile gets the terminal in cooked mode.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <thread>

#include <set>
#include <sstream>
#include <string>

#include "tests/host/terminal/showcase_fixture.h"

namespace gk::test {
namespace {

// The number after `label` on a row of the showcase, -1 when it is not there.
int NumberAfter(const PtyTerminal& terminal, int row, std::u32string_view label) {
  const std::u32string text = terminal.RowText(row);
  const std::size_t start = text.find(label);
  if (start == std::u32string::npos) return -1;
  int value = 0;
  for (std::size_t i = start + label.size(); i < text.size() && text[i] >= U'0' && text[i] <= U'9';
       ++i) {
    value = value * 10 + static_cast<int>(text[i] - U'0');
  }
  return value;
}

int WaitedMilliseconds(const PtyTerminal& terminal) {
  return NumberAfter(terminal, 13, U"waited ");
}

void SendDatagram(int port, std::string_view text) {
  const int fd = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  sendto(fd, text.data(), text.size(), 0, reinterpret_cast<sockaddr*>(&address), sizeof address);
  close(fd);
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

// The event loop services a watched socket in every wait; only the
// completion of the pending request ends a delay, other traffic does not.
TEST_F(ShowcaseTest, ADelayEndsWhenTheWatchedRequestCompletesNotForOtherTraffic) {
  PtyTerminal& terminal = Start({"socket"});
  ASSERT_TRUE(terminal.WaitForText(U"port "));
  const int port = NumberAfter(terminal, 12, U"port ");
  ASSERT_GT(port, 0);
  for (int i = 0; i < 3; ++i) SendDatagram(port, "ping");
  std::this_thread::sleep_for(300ms);
  SendDatagram(port, "done");
  ASSERT_TRUE(terminal.WaitForText(U"waited", 4s));
  EXPECT_GE(WaitedMilliseconds(terminal), 300);
  EXPECT_LT(WaitedMilliseconds(terminal), 4000);
  EXPECT_EQ(NumberAfter(terminal, 13, U"ms, "), 3);
}

// The child gets a cleared normal screen that shows the model's rows; its
// output stays, and the console continues below it on the normal screen
// until a new screen brings the alternate screen back.
TEST_F(ShowcaseTest, AProgramRunsOnTheNormalScreenAndTheConsoleContinuesBelowIt) {
  PtyTerminal& terminal = Start({"run", "C:\\USR\\BIN\\PRINTF", "one\\ntwo\\nthree\\n"});
  ASSERT_TRUE(terminal.WaitForText(U"x runs it"));
  terminal.Type("x");
  ASSERT_TRUE(terminal.WaitForText(U"[back]"));
  EXPECT_FALSE(terminal.AlternateScreen());
  EXPECT_TRUE(terminal.RowText(1).starts_with(U"Before the program "));
  EXPECT_TRUE(terminal.RowText(2).starts_with(U"one "));
  EXPECT_TRUE(terminal.RowText(4).starts_with(U"three "));
  EXPECT_TRUE(terminal.RowText(5).starts_with(U"[back] "));

  const std::string& output = terminal.Output();
  const std::size_t released = output.find("\x1b[?1049l");
  ASSERT_NE(released, std::string::npos);
  EXPECT_NE(output.find("\x1b[H\x1b[2J", released), std::string::npos) << "cleared";
  EXPECT_NE(output.find("Before the program", released), std::string::npos);
  EXPECT_NE(output.find("one\r\ntwo\r\nthree\r\n", released), std::string::npos);

  terminal.Type("r");
  ASSERT_TRUE(terminal.WaitFor([&] { return terminal.AlternateScreen(); }));
  ASSERT_TRUE(terminal.WaitForText(U"x runs it"));
  terminal.Type("q");
  ASSERT_TRUE(terminal.WaitForExit().has_value());
  EXPECT_TRUE(terminal.Shows(U"three"));
}

// A program that prints nothing after a cleared screen: the console goes on
// at row 1, where the Mapper's own last line left the cursor.
TEST_F(ShowcaseTest, ASilentProgramLeavesTheConsoleOnRowOne) {
  PtyTerminal& terminal = Start({"run", "C:\\USR\\BIN\\TRUE"});
  ASSERT_TRUE(terminal.WaitForText(U"x runs it"));
  terminal.Type("s");
  ASSERT_TRUE(terminal.WaitForText(U"[back]"));
  EXPECT_FALSE(terminal.AlternateScreen());
  EXPECT_TRUE(terminal.RowText(1).starts_with(U"[back]"));
  EXPECT_EQ(terminal.ScreenText().find(U"x runs it"), std::u32string::npos);
  terminal.Type("q");
  ASSERT_TRUE(terminal.WaitForExit().has_value());
}

// What a program turns on is off again once it ended: mouse reporting,
// bracketed paste and the kitty keyboard flags, each reset after the
// program's own bytes, and again at the end.
TEST_F(ShowcaseTest, ModesAProgramTurnedOnAreResetAfterIt) {
  PtyTerminal& terminal =
      Start({"run", "C:\\USR\\BIN\\PRINTF", "\\033[?1000h\\033[?1006h\\033[?2004h\\033[>1u"});
  ASSERT_TRUE(terminal.WaitForText(U"x runs it"));
  terminal.Type("x");
  ASSERT_TRUE(terminal.WaitForText(U"[back]"));
  terminal.Type("q");
  ASSERT_TRUE(terminal.WaitForExit().has_value());
  const std::string& output = terminal.Output();
  const std::size_t child = output.find("\x1b[>1u");
  ASSERT_NE(child, std::string::npos);
  for (const char* reset : {"\x1b[?1000l", "\x1b[?1006l", "\x1b[?2004l", "\x1b[<99u"}) {
    EXPECT_NE(output.find(reset, child), std::string::npos) << reset + 1;
  }
  const std::size_t end = output.rfind("\x1b[?2004l");
  EXPECT_GT(end, output.find("[back]", child));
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
