/*
 * Runs the Mapper in a tmux terminal and checks what a user would see: characters, 24-bit colours,
 * the fade on quitting and the help in 25 and 50 rows. A test calls Start with its row count, then
 * MainScreen, which returns only after the fade-in or a timeout, and only then sends keys. The
 * program draws in its own time, so every change is awaited by polling captured screens with a
 * predicate. Rows and columns count from 1.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <set>

#include "tests/support/mapper_machine.h"
#include "tests/support/tmux_session.h"

namespace gk::pty {
namespace {

using namespace std::chrono_literals;

// The text colours of the default palette, as 24-bit colours.
constexpr std::uint32_t kBlack = 0x000000, kBlue = 0x0000AA, kBrown = 0xAA5500,
                        kDarkGrey = 0x555555, kLightGreen = 0x55FF55, kLightRed = 0xFF5555,
                        kYellow = 0xFFFF55, kWhite = 0xFFFFFF;

// The glyphs a terminal draws for the help banner's dots, top to bottom.
const std::set<char32_t> kDashGlyphs = {U'\u2594', U'\u23BA', U'\u23BB', U'\u2500',
                                        U'\u23BC', U'\u23BD', U'\u2581'};

bool RowHas(const TerminalScreen& screen, int row, const std::string& text) {
  return screen.Row(row).find(text) != std::string::npos;
}

class MapperInTerminal : public ::testing::Test {
 protected:
  void Start(int rows) {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    if (!machine.Problem().empty()) GTEST_SKIP() << machine.Problem();
    // The tests compare exact 24-bit values, so COLORTERM announces a terminal that can show them.
    session = std::make_unique<TmuxSession>(80, rows, machine.GameDirectory(),
                                            std::vector<std::string>{machine.Binary().string()},
                                            std::vector<std::string>{"COLORTERM=truecolor"});
    ASSERT_TRUE(session->Started()) << "tmux did not start the Mapper";
  }

  // Waits for the main screen with its colours faded in.
  TerminalScreen MainScreen() {
    // The title's text can be read before its colours are complete, so the predicate also asks for
    // the full brown background in the corner.
    const auto screen = session->WaitFor(
        [](const TerminalScreen& s) {
          return RowHas(s, 1, "*** GORVASH KELBRUN Mapper v1.0 ***") &&
                 s.At(1, 1).background == kBrown;
        },
        10s);
    // ASSERT macros need a function returning void; this one returns a screen, so it records the
    // failure and hands back a default screen, on which the caller's own checks then run.
    if (!screen) ADD_FAILURE() << "no main screen:\n" << session->Capture().Text();
    return screen.value_or(TerminalScreen{});
  }

  MapperMachine machine;
  std::unique_ptr<TmuxSession> session;
};

TEST_F(MapperInTerminal, MainScreenAsTheUserSeesIt) {
  Start(25);
  const TerminalScreen screen = MainScreen();
  // A sample of cells, column before row. The title's "***" starts at column 23, which puts the G
  // of GORVASH at 27; in row 5 the N at 19 is light red and the letter after it light green.
  const struct {
    int column, row;
    char32_t character;
    std::uint32_t foreground, background;
  } cells[] = {
      {23, 1, U'*', kYellow, kBrown},     {27, 1, U'G', kWhite, kBrown},
      {19, 5, U'N', kLightRed, kBlue},    {20, 5, U'a', kLightGreen, kBlue},
      {26, 5, U'A', kWhite, kBlack},      {13, 4, U'\u250C', kWhite, kBlue},
      {39, 12, U'\u253C', kWhite, kBlue}, {50, 9, U'n', kDarkGrey, kBlack},
      {46, 13, U' ', kLightGreen, kBlue}, {8, 22, U'F', kYellow, kBlue},
      {6, 21, U'\u2554', kWhite, kBlue},  {20, 25, U'Q', kWhite, kBrown},
      {28, 25, U' ', kYellow, kBrown},    {70, 25, U'<', kYellow, kBrown},
  };
  for (const auto& c : cells) {
    const TerminalCell cell = screen.At(c.column, c.row);
    EXPECT_EQ(cell.character, c.character) << c.column << "," << c.row << "\n" << screen.Text();
    EXPECT_EQ(cell.foreground, c.foreground) << c.column << "," << c.row;
    EXPECT_EQ(cell.background, c.background) << c.column << "," << c.row;
  }
  EXPECT_TRUE(RowHas(screen, 25, "Quenwick Mapworks: tools for Kelbrun maps"));
  session->SendKeys({"Escape"});
}

TEST_F(MapperInTerminal, QuittingFadesThroughIntermediateColours) {
  Start(25);
  // The returned screen is not needed, but the wait is: Escape must not be sent before the fade-in
  // is over.
  MainScreen();
  session->SendKeys({"Escape"});
  std::set<std::uint32_t> titleColours;
  const auto cleared = session->WaitFor(
      [&](const TerminalScreen& s) {
        // The predicate doubles as a sampler: each captured screen adds the title bar's colour at
        // column 40 to the set, until the title text is gone. A cell without a colour of its own
        // adds nothing.
        if (const auto bg = s.At(40, 1).background) titleColours.insert(*bg);
        return !RowHas(s, 1, "GORVASH");
      },
      10s);
  ASSERT_TRUE(cleared) << "the screen was not cleared";
  // Brown and black are the two ends of the fade, so whatever remains in the set was seen on the
  // way between them.
  titleColours.erase(kBrown);
  titleColours.erase(kBlack);
  EXPECT_FALSE(titleColours.empty()) << "the title bar went from brown to black at once";
  for (const std::uint32_t colour : titleColours) {
    // Every step is brown scaled down: red twice green, no blue.
    const std::uint32_t red = colour >> 16, green = (colour >> 8) & 0xFF, blue = colour & 0xFF;
    // Full brown has red 170 and green 85. A step with red 84 should have green near 42, and the
    // tolerance of 3 absorbs the rounding of each channel.
    EXPECT_LT(red, 0xAAu);
    EXPECT_NEAR(static_cast<double>(green), red / 2.0, 3.0);
    EXPECT_EQ(blue, 0u);
  }
  EXPECT_EQ(session->WaitForExit(5s), 0);
}

TEST_F(MapperInTerminal, HelpInFiftyRows) {
  Start(50);
  MainScreen();
  session->SendKeys({"F1"});
  const auto help = session->WaitFor(
      [](const TerminalScreen& s) {
        if (!RowHas(s, 1, "GORVASH KELBRUN Mapper Help")) return false;
        // The heading can appear before the banner is drawn, so the wait also counts line glyphs
        // in rows 36 to 47 and ends only when there are more than 20.
        int dots = 0;
        for (int row = 36; row <= 47; ++row) {
          for (int column = 1; column <= 80; ++column)
            dots += kDashGlyphs.count(s.At(column, row).character);
        }
        return dots > 20;
      },
      10s);
  ASSERT_TRUE(help) << session->Capture().Text();
  EXPECT_TRUE(RowHas(*help, 4, " Main Menu:"));
  EXPECT_TRUE(RowHas(*help, 29, "  ESC  -> Quit Mapper"));
  EXPECT_TRUE(RowHas(*help, 32, "Quenwick Mapworks: tools for Kelbrun maps"));
  EXPECT_EQ(help->At(4, 6).foreground, kLightRed);
  EXPECT_EQ(help->At(8, 6).foreground, kLightGreen);
  EXPECT_EQ(help->At(47, 4).foreground, kWhite);
  // Below the last text line, row 32, only blanks and banner glyphs may stand, including the rows
  // around the banner that the count above leaves out.
  for (int row = 33; row <= 50; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const char32_t c = help->At(column, row).character;
      EXPECT_TRUE(c == U' ' || kDashGlyphs.count(c))
          << "U+" << std::hex << int(c) << " at " << std::dec << column << "," << row;
    }
  }
  session->SendKeys({"q"});
  const TerminalScreen back = MainScreen();
  // The main screen fills 25 rows; the lower half must be blank again, with nothing of the help
  // left behind.
  for (int row = 26; row <= 50; ++row) EXPECT_EQ(back.Row(row), std::string(80, ' ')) << row;
  session->SendKeys({"Escape"});
}

TEST_F(MapperInTerminal, HelpAsAViewportOfTwentyFiveRows) {
  Start(25);
  MainScreen();
  session->SendKeys({"F1"});
  const auto help = session->WaitFor(
      [](const TerminalScreen& s) { return RowHas(s, 1, "GORVASH KELBRUN Mapper Help"); }, 10s);
  ASSERT_TRUE(help) << session->Capture().Text();
  EXPECT_TRUE(RowHas(*help, 4, " Main Menu:")) << "the help shows from its top";
  // In the 50-row help this would be an ordinary line; here row 24 is the last one that shows help
  // text, as row 25 is kept for the mode's blank last row.
  EXPECT_TRUE(RowHas(*help, 24, "  ARROWS  -> Move Map"));
  EXPECT_EQ(help->Row(25), std::string(80, ' ')) << "the mode's last row is pinned at the bottom";
  session->SendKeys({"q"});
  const TerminalScreen back = MainScreen();
  EXPECT_TRUE(RowHas(back, 25, "<F1> Help"));
  session->SendKeys({"Escape"});
}

}  // namespace
}  // namespace gk::pty
