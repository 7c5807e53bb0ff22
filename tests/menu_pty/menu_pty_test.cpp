// The real Mapper in a terminal: the main screen's colours, the fade at the end, the help screen.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "tests/host/terminal/vga_colours.h"
#include "tests/support/mapper_machine.h"
#include "tests/support/pty_terminal.h"

namespace gk::pty {
namespace {

using namespace std::chrono_literals;
using test::PtyTerminal;
using test::U32;
using test::U8;
namespace keys = test::keys;
using namespace test::vga;

// The glyphs a terminal draws for the help banner's dots, top to bottom.
const std::set<char32_t> kDashGlyphs = {U'\u2594', U'\u23BA', U'\u23BB', U'\u2500',
                                        U'\u23BC', U'\u23BD', U'\u2581'};

// Each test gets a fresh fixture, so every run has a Mapper of its own. The order is fixed: Start
// opens the terminal, MainScreen waits until the program is ready, and only then does a test type
// keys or read cells. The cell checks count columns and rows from 1.
class MapperInTerminal : public ::testing::Test {
 protected:
  void Start(int rows) {
    if (!machine.Problem().empty()) GTEST_SKIP() << machine.Problem();
    terminal = machine.StartInTerminal(rows);
  }
  bool RowHas(int row, const char* text) const { return terminal->RowShows(row, U32(text)); }
  // Waits for the main screen with its colours faded in.
  void MainScreen() {
    // A timeout is recorded without ending the test, so the checks that follow still run and
    // report what they find.
    if (!WaitForMainScreen(*terminal)) ADD_FAILURE() << "no main screen:\n" << Screen();
  }
  std::string Screen() const { return U8(terminal->ScreenText()); }

  MapperMachine machine;
  // Null until Start has run. Declared after machine, so it is destroyed before the machine that
  // started it.
  std::unique_ptr<PtyTerminal> terminal;
};

TEST_F(MapperInTerminal, MainScreenAsTheUserSeesIt) {
  Start(25);
  MainScreen();
  // A sample of single cells, each checked for glyph and both colours. The entries with a space
  // matter for their colours, which a comparison of text alone would miss.
  const struct {
    int column, row;
    char32_t character;
    Rgb foreground, background;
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
    SCOPED_TRACE(testing::Message() << c.column << "," << c.row);
    EXPECT_EQ(terminal->Glyph(c.column, c.row), c.character) << Screen();
    EXPECT_EQ(terminal->Foreground(c.column, c.row), c.foreground);
    EXPECT_EQ(terminal->Background(c.column, c.row), c.background);
  }
  EXPECT_TRUE(RowHas(25, "Quenwick Mapworks: tools for Kelbrun maps"));
  terminal->Type(keys::kEscape);
}

TEST_F(MapperInTerminal, QuittingFadesThroughIntermediateColours) {
  Start(25);
  MainScreen();
  terminal->Type(keys::kEscape);
  std::set<std::uint32_t> titleColours;
  // The predicate also collects samples: each poll stores the background of column 40 in the title
  // bar, packed as 0xRRGGBB, until the title text is gone. Brown, with red 0xAA, green 0x55 and
  // blue 0, becomes 0xAA5500. The set keeps each colour once, however many polls see it.
  const bool cleared = terminal->WaitFor([&] {
    const Rgb bg = terminal->Background(40, 1);
    titleColours.insert(std::uint32_t{bg.red} << 16 | std::uint32_t{bg.green} << 8 | bg.blue);
    return !RowHas(1, "GORVASH");
  });
  ASSERT_TRUE(cleared) << "the screen was not cleared";
  // The two ends of the fade, full brown and black, prove nothing about the steps between them, so
  // only the colours in between are left to judge.
  titleColours.erase(0xAA5500);
  titleColours.erase(0x000000);
  EXPECT_FALSE(titleColours.empty()) << "the title bar went from brown to black at once";
  for (const std::uint32_t colour : titleColours) {
    // Every step is brown scaled down: red twice green, no blue.
    const std::uint32_t red = colour >> 16, green = (colour >> 8) & 0xFF, blue = colour & 0xFF;
    EXPECT_LT(red, 0xAAu);
    // The tolerance allows for rounding in the colour steps. With red at 85, half is 42.5, so a
    // green from 40 to 45 passes.
    EXPECT_NEAR(static_cast<double>(green), red / 2.0, 3.0);
    EXPECT_EQ(blue, 0u);
  }
  // The screen is cleared before the process is gone, so the exit gets a wait of its own. The
  // status is read only once it is known to be there.
  const auto status = terminal->WaitForExit(5s);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(test::ExitCode(*status), 0);
}

TEST_F(MapperInTerminal, HelpInFiftyRows) {
  Start(50);
  MainScreen();
  terminal->Type(keys::kF1);
  // The title alone does not show that the screen is complete, so the wait also counts banner dots
  // in rows 36 to 47 and needs at least 21 of them.
  const bool help = terminal->WaitFor([&] {
    if (!RowHas(1, "GORVASH KELBRUN Mapper Help")) return false;
    int dots = 0;
    for (int row = 36; row <= 47; ++row) {
      for (int column = 1; column <= 80; ++column)
        dots += static_cast<int>(kDashGlyphs.count(terminal->Glyph(column, row)));
    }
    return dots > 20;
  });
  ASSERT_TRUE(help) << Screen();
  EXPECT_TRUE(RowHas(4, " Main Menu:"));
  EXPECT_TRUE(RowHas(29, "  ESC  -> Quit Mapper"));
  EXPECT_TRUE(RowHas(32, "Quenwick Mapworks: tools for Kelbrun maps"));
  EXPECT_EQ(terminal->Foreground(4, 6), kLightRed);
  EXPECT_EQ(terminal->Foreground(8, 6), kLightGreen);
  EXPECT_EQ(terminal->Foreground(47, 4), kWhite);
  // Below the last text line, in row 32, each cell must be blank or one of the dash glyphs. A
  // stray letter or a wrongly mapped character fails with its code point and position.
  for (int row = 33; row <= 50; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const char32_t c = terminal->RowText(row)[static_cast<std::size_t>(column - 1)];
      EXPECT_TRUE(c == U' ' || kDashGlyphs.count(c))
          << "U+" << std::hex << int(c) << " at " << std::dec << column << "," << row;
    }
  }
  terminal->Type("q");
  MainScreen();
  // The main screen uses 25 rows, so the lower half must be blank again, with nothing of the help
  // left behind.
  for (int row = 26; row <= 50; ++row) {
    EXPECT_EQ(terminal->RowText(row), std::u32string(80, U' ')) << row;
  }
  terminal->Type(keys::kEscape);
}

TEST_F(MapperInTerminal, HelpAsAViewportOfTwentyFiveRows) {
  Start(25);
  MainScreen();
  terminal->Type(keys::kF1);
  // The help's rows arrive over several writes: wait for its row 24 too.
  ASSERT_TRUE(terminal->WaitFor([&] {
    return RowHas(1, "GORVASH KELBRUN Mapper Help") && RowHas(24, "  ARROWS  -> Move Map");
  })) << Screen();
  EXPECT_TRUE(RowHas(4, " Main Menu:")) << "the help shows from its top";
  EXPECT_EQ(terminal->RowText(25), std::u32string(80, U' '))
      << "the mode's last row is pinned at the bottom";
  terminal->Type("q");
  MainScreen();
  // This row was blank while the help was shown, so its text proves that the main screen was drawn
  // again down to the last row.
  EXPECT_TRUE(RowHas(25, "<F1> Help"));
  terminal->Type(keys::kEscape);
}

}  // namespace
}  // namespace gk::pty
