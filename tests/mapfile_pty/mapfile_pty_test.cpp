// The real Mapper in a terminal: a real map's statistics and preview from the usermap browser.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "tests/support/mapper_machine.h"
#include "tests/support/tmux_session.h"

namespace gk::pty {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The title bar's background once the fade has finished; a darker shade means the screen is still
// fading in.
constexpr std::uint32_t kBrown = 0xAA5500;

// The browser on SEWER.MAP (the second entry, after "\.."), and V8.MAP below it.
class MapFilesInTerminal : public ::testing::Test {
 protected:
  // A skip or a failed assertion in here keeps the test's body from running, so the tests use
  // session and browser without checking them first.
  void SetUp() override {
    const fs::path shared = GK_SHARED_MAPS;
    if (!fs::exists(shared / "SEWER.MAP")) GTEST_SKIP() << "no maps in " << shared;
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    if (!machine.Problem().empty()) GTEST_SKIP() << machine.Problem();
    const fs::path maps = machine.GameDirectory().parent_path() / "MAPS";
    // The copies must be in place before the Mapper starts and lists the directory. copy_file
    // throws if the target exists, so this relies on a MAPS directory that holds neither map yet.
    for (const char* name : {"SEWER.MAP", "V8.MAP"}) fs::copy_file(shared / name, maps / name);
    session = std::make_unique<TmuxSession>(80, 25, machine.GameDirectory(),
                                            std::vector<std::string>{machine.Binary().string()},
                                            std::vector<std::string>{"COLORTERM=truecolor"});
    ASSERT_TRUE(session->Started()) << "tmux did not start the Mapper";
    // The main screen once faded in: keys typed during the fade are flushed.
    ASSERT_TRUE(session->WaitFor(
        [](const TerminalScreen& s) {
          return s.Row(1).find("*** GORVASH KELBRUN Mapper v1.0 ***") != std::string::npos &&
                 s.At(1, 1).background == kBrown;
        },
        10s))
        << session->Capture().Text();
    session->SendKeys({"u"});
    ASSERT_TRUE(session->WaitForText("Select <Enter>", 10s)) << session->Capture().Text();
    session->SendKeys({"Down"});
    // Waiting for the name in row 1 proves that the cursor has left the first entry. The screen
    // captured here is what the preview test later compares against.
    browser = session->WaitFor(
        [](const TerminalScreen& s) { return s.Row(1).find("SEWER") != std::string::npos; }, 10s);
    ASSERT_TRUE(browser) << "the cursor is not on SEWER:\n" << session->Capture().Text();
  }

  MapperMachine machine;
  // Declared after the machine and so destroyed before it, while the machine its program came from
  // still exists.
  std::unique_ptr<TmuxSession> session;
  std::optional<TerminalScreen> browser;
};

// The counts belong to this one SEWER.MAP; another edition of the map would need other numbers.
// "M-i" is tmux's notation for Alt+I.
TEST_F(MapFilesInTerminal, StatisticsOfSewer) {
  session->SendKeys({"M-i"});
  const auto screen = session->WaitForText("Statistics of SEWER", 10s);
  ASSERT_TRUE(screen) << session->Capture().Text();
  EXPECT_TRUE(screen->Shows("Sectors:  441/1024")) << screen->Text();
  EXPECT_TRUE(screen->Shows("Sprites:  762/4096"));
  EXPECT_TRUE(screen->Shows("  Walls:  3468/8192"));
  EXPECT_TRUE(screen->Shows("Size -> 158 Kilobytes"));
  EXPECT_TRUE(screen->Shows("Secrets:  0"));
  EXPECT_TRUE(screen->Shows("Cooperate starts:  1"));
  session->SendKeys({"Escape"});
  EXPECT_TRUE(session->WaitForText("Select <Enter>", 10s)) << session->Capture().Text();
}

TEST_F(MapFilesInTerminal, AnotherVersionIsRefused) {
  session->SendKeys({"Down", "M-i"});
  EXPECT_TRUE(session->WaitForText("Map is corrupt !", 10s)) << session->Capture().Text();
}

// The wire-frame as braille (tmux shows no images), and after Esc the
// browser's text screen exactly as before.
TEST_F(MapFilesInTerminal, PreviewAndBackToTheSameScreen) {
  session->SendKeys({"Tab"});
  const auto picture = session->WaitFor(
      [](const TerminalScreen& s) {
        for (int row = 1; row <= 25; ++row) {
          for (int column = 1; column <= 80; ++column) {
            const char32_t c = s.At(column, row).character;
            // U+2800 is the braille pattern without dots, so the comparison leaves it out: a blank
            // picture does not count, while a single dot such as U+2801 does.
            if (c > U'\u2800' && c <= U'\u28FF') return true;
          }
        }
        return false;
      },
      10s);
  ASSERT_TRUE(picture) << "no wire-frame:\n" << session->Capture().Text();
  EXPECT_FALSE(picture->Shows("Select <Enter>"));
  session->SendKeys({"Escape"});
  // The redraw takes a moment after Escape, so the text is polled until it equals the saved screen
  // instead of being compared once.
  const auto back =
      session->WaitFor([&](const TerminalScreen& s) { return s.Text() == browser->Text(); }, 10s);
  EXPECT_TRUE(back) << "expected:\n" << browser->Text() << "shown:\n" << session->Capture().Text();
}

}  // namespace
}  // namespace gk::pty
