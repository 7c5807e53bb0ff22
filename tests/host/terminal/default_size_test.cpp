// The real Mapper in terminals with fewer rows than its screens: 80x24, the
// default size of most terminals, and the 50-row browser in 25 rows.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/host_files.h"
#include "tests/support/mapper_machine.h"
#include "tests/support/pty_terminal.h"

namespace gk::test {
namespace {

// The 26 bytes of an empty version-7 map.
std::string EmptyMap() {
  return std::string("\x07\0\0\0", 4) + std::string(22, '\0');
}

// The 25-row screens show row 1 and row 25 pinned and the rows between
// through the window; the 50-row help shows from its top, and the wheel
// brings its lower lines.
TEST(MapperInDefaultSize, TheMainScreenTheBrowserAndTheHelpAreUsable) {
  pty::MapperMachine machine;
  if (!machine.Problem().empty()) GTEST_SKIP() << machine.Problem();
  testing::WriteHostFile(machine.GameDirectory().parent_path() / "MAPS" / "ARENA.MAP", EmptyMap());
  PtyTerminal::Options options;
  options.columns = 80;
  options.rows = 24;
  options.workingDirectory = machine.GameDirectory().string();
  options.environment = {"COLORTERM=truecolor"};
  PtyTerminal terminal(machine.Binary().string(), {}, options);

  ASSERT_TRUE(terminal.WaitFor([&] {
    return terminal.RowShows(1, U"GORVASH KELBRUN Mapper") &&
           terminal.RowShows(24, U"Quenwick Mapworks") &&
           terminal.Background(1, 1) == Rgb{0xAA, 0x55, 0x00};  // faded in
  })) << U8(terminal.ScreenText());
  EXPECT_FALSE(terminal.Shows(U"needs a terminal"));

  terminal.Type("u");
  ASSERT_TRUE(terminal.WaitFor([&] {
    return terminal.RowShows(24, U"Select <Enter>") && terminal.RowShows(1, U"Directory:");
  })) << U8(terminal.ScreenText());
  terminal.Type("\x1b[B");  // Down to the map: row 1 is its information line
  ASSERT_TRUE(terminal.WaitFor([&] { return terminal.RowShows(1, U"ARENA [1 Kb]"); }))
      << U8(terminal.ScreenText());

  terminal.Type("\x1bOP");  // F1
  ASSERT_TRUE(terminal.WaitForText(U"Main Menu:")) << U8(terminal.ScreenText());
  EXPECT_FALSE(terminal.Shows(U"Quit Mapper"));
  const std::string wheelDown = "\x1b[Ma**";
  terminal.Type(wheelDown + wheelDown + wheelDown);
  EXPECT_TRUE(terminal.WaitForText(U"ESC  -> Quit Mapper")) << U8(terminal.ScreenText());

  terminal.Type(" ");
  ASSERT_TRUE(terminal.WaitFor([&] { return terminal.RowShows(24, U"Select <Enter>"); }));
  terminal.Type("\x1b");
  ASSERT_TRUE(terminal.WaitFor([&] { return terminal.RowShows(24, U"Quenwick Mapworks"); }));
  terminal.Settle(300ms);
  terminal.Type("\x1b");
  EXPECT_TRUE(terminal.WaitForExit(15s).has_value());
}

// 185 maps fill the 50-row browser; in 25 rows, End shows the highlighted
// last entry in its list row, and Ins shows the whole dialog, which takes
// the text.
TEST(MapperInDefaultSize, TheFiftyRowBrowserKeepsTheWorkInView) {
  pty::MapperMachine machine;
  if (!machine.Problem().empty()) GTEST_SKIP() << machine.Problem();
  for (int i = 0; i < 185; ++i) {
    std::string number = std::to_string(i);
    number.insert(0, 3 - number.size(), '0');
    testing::WriteHostFile(machine.GameDirectory().parent_path() / "MAPS" / ("M" + number + ".MAP"),
                           EmptyMap());
  }
  PtyTerminal::Options options;
  options.workingDirectory = machine.GameDirectory().string();
  options.environment = {"COLORTERM=truecolor"};
  PtyTerminal terminal(machine.Binary().string(), {}, options);
  ASSERT_TRUE(terminal.WaitFor([&] { return terminal.Background(1, 1) == Rgb{0xAA, 0x55, 0x00}; }));
  terminal.Settle(300ms);
  terminal.Type("u");
  ASSERT_TRUE(terminal.WaitFor([&] { return terminal.RowShows(25, U"Select <Enter>"); }))
      << U8(terminal.ScreenText());

  terminal.Type("\x1b[F");  // End
  int row = 0;
  ASSERT_TRUE(terminal.WaitFor([&] {
    for (row = 2; row < 25; ++row) {
      const std::size_t at = terminal.RowText(row).find(U"M184");
      if (at != std::u32string::npos &&
          terminal.Background(static_cast<int>(at) + 1, row) == Rgb{0xAA, 0x00, 0x00}) {
        return terminal.RowShows(1, U"M184 [1 Kb]");
      }
    }
    return false;
  })) << U8(terminal.ScreenText());

  terminal.Type("\x1b[2~");  // Ins
  ASSERT_TRUE(terminal.WaitFor([&] {
    for (int top = 2; top + 2 < 25; ++top) {
      if (terminal.RowShows(top, U"< Enter comment for M184 >") &&
          terminal.Glyph(4, top) == U'\u2554' && terminal.Glyph(4, top + 2) == U'\u255A') {
        return true;
      }
    }
    return false;
  })) << U8(terminal.ScreenText());
  EXPECT_TRUE(terminal.CursorVisible());
  terminal.Type("kept\r");
  ASSERT_TRUE(terminal.WaitFor([&] { return terminal.RowShows(1, U"kept [1 Kb]"); }))
      << U8(terminal.ScreenText());
  terminal.Type("\x1b");
  terminal.Settle(300ms);
  terminal.Type("\x1b");
  EXPECT_TRUE(terminal.WaitForExit(15s).has_value());
}

}  // namespace
}  // namespace gk::test
