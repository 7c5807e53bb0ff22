// The real Mapper starting a native game in a terminal: the program's screen
// and the terminal's modes afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/host_files.h"
#include "tests/support/mapper_machine.h"
#include "tests/support/pty_terminal.h"

namespace gk::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kF2 = "\x1bOQ";
constexpr std::u32string_view kPrompt = U" Press any key to restart Mapper ";

// The machine's game is a shell script; the Mapper is started and waits at
// its main screen, faded in.
class StartedProgram : public ::testing::Test {
 protected:
  void Start(const std::string& game) {
    if (!machine.Problem().empty()) GTEST_SKIP() << machine.Problem();
    const fs::path program = machine.GameDirectory() / "GK.EXE";
    testing::WriteHostFile(program, "#!/bin/sh\n" + game);
    fs::permissions(program, fs::perms::owner_all);
    PtyTerminal::Options options;
    options.workingDirectory = machine.GameDirectory().string();
    options.environment = {"COLORTERM=truecolor"};
    terminal = std::make_unique<PtyTerminal>(machine.Binary().string(), std::vector<std::string>{},
                                             options);
    WaitForMainScreen();
  }

  void WaitForMainScreen() {
    ASSERT_TRUE(terminal->WaitFor([&] {
      return terminal->AlternateScreen() &&
             terminal->RowText(1).find(U"GORVASH KELBRUN") != std::u32string::npos &&
             terminal->Background(1, 1) == Rgb{0xAA, 0x55, 0x00};
    })) << "no main screen";
    terminal->Settle(300ms);
  }

  int PromptRow() const {
    for (int row = 1; row <= terminal->Rows(); ++row) {
      if (terminal->RowText(row).find(kPrompt) != std::u32string::npos) return row;
    }
    return 0;
  }

  void QuitAtPrompt() {
    terminal->Type("\x1b");
    const auto status = terminal->WaitForExit();
    ASSERT_TRUE(status.has_value());
  }

  pty::MapperMachine machine;
  std::unique_ptr<PtyTerminal> terminal;
};

// F2 clears the screen: a game that prints nothing leaves the prompt on
// row 1, on the normal screen.
TEST_F(StartedProgram, ASilentGameLeavesThePromptOnRowOne) {
  Start("exit 0\n");
  terminal->Type(kF2);
  ASSERT_TRUE(terminal->WaitFor([&] { return PromptRow() != 0; })) << "no restart prompt";
  EXPECT_EQ(PromptRow(), 1);
  EXPECT_FALSE(terminal->AlternateScreen());
  QuitAtPrompt();
}

// A game that turns on mouse reporting, bracketed paste and the kitty
// keyboard flags: they are reset after it, and again when the Mapper ends.
TEST_F(StartedProgram, ModesTheGameTurnedOnAreOffAfterTheMapper) {
  Start("printf '\\033[?1000h\\033[?1003h\\033[?2004h\\033[>1u\\033[?1h\\033=done\\n'\n");
  terminal->Type(kF2);
  ASSERT_TRUE(terminal->WaitFor([&] { return PromptRow() != 0; })) << "no restart prompt";
  EXPECT_EQ(PromptRow(), 2) << "below the game's line";
  QuitAtPrompt();
  const std::string& output = terminal->Output();
  const std::size_t game = output.find("\x1b[>1u");
  ASSERT_NE(game, std::string::npos);
  const std::size_t prompt = output.find("restart Mapper", game);
  for (const char* reset : {"\x1b[?1000l", "\x1b[?1003l", "\x1b[?2004l", "\x1b[<99u", "\x1b[?1l"}) {
    const std::size_t after = output.find(reset, game);
    EXPECT_LT(after, prompt) << reset + 1 << " before the prompt";
    EXPECT_GT(output.rfind(reset), prompt) << reset + 1 << " at the end";
  }
}

// The restart prompt is drawn in white on red on the normal screen. The next
// start and the Mapper's end leave the alternate screen, which brings back
// the colours saved on entering it: the next program's screen and the shell
// afterwards must not come up in the prompt's red.
TEST_F(StartedProgram, ThePromptsRedStaysWithThePrompt) {
  Start("echo started\n");
  terminal->Type(kF2);
  ASSERT_TRUE(terminal->WaitFor([&] { return PromptRow() != 0; })) << "no restart prompt";
  terminal->Type(" ");
  WaitForMainScreen();
  terminal->Type(kF2);
  ASSERT_TRUE(terminal->WaitFor([&] { return PromptRow() != 0; })) << "no second prompt";
  constexpr Rgb kRed{0xAA, 0x00, 0x00};
  EXPECT_NE(terminal->Background(1, 1), kRed) << "the game's line";
  EXPECT_NE(terminal->Background(40, 10), kRed) << "the cleared screen";
  terminal->Type(" ");
  WaitForMainScreen();
  terminal->Type("\x1b");
  ASSERT_TRUE(terminal->WaitForExit().has_value());
  const std::string& output = terminal->Output();
  const std::size_t left = output.rfind("\x1b[?1049l");
  ASSERT_NE(left, std::string::npos);
  EXPECT_NE(output.find("\x1b[0m", left), std::string::npos) << "colours reset for the shell";
}

}  // namespace
}  // namespace gk::test
