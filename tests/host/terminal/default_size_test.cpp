// The real Mapper in a terminal of 80x24, the default size of most terminals.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/host_files.h"
#include "tests/support/mapper_machine.h"
#include "tests/support/pty_terminal.h"

namespace gk::test {
namespace {

// The 26 bytes of an empty version-7 map.
std::string EmptyMap() {
  return std::string("\x07\0\0\0", 4) + std::string(22, '\0');
}

// The screen for failure messages, non-ASCII glyphs as '?'.
std::string U8(std::u32string_view text) {
  std::string out;
  for (char32_t c : text) out += c < 128 ? static_cast<char>(c) : '?';
  return out;
}

bool RowHas(const PtyTerminal& terminal, int row, std::u32string_view text) {
  return terminal.RowText(row).find(text) != std::u32string::npos;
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
    return RowHas(terminal, 1, U"GORVASH KELBRUN Mapper") &&
           RowHas(terminal, 24, U"Quenwick Mapworks") &&
           terminal.Background(1, 1) == Rgb{0xAA, 0x55, 0x00};  // faded in
  })) << U8(terminal.ScreenText());
  EXPECT_FALSE(terminal.Shows(U"needs a terminal"));

  terminal.Type("u");
  ASSERT_TRUE(terminal.WaitFor([&] {
    return RowHas(terminal, 24, U"Select <Enter>") && RowHas(terminal, 1, U"Directory:");
  })) << U8(terminal.ScreenText());
  terminal.Type("\x1b[B");  // Down to the map: row 1 is its information line
  ASSERT_TRUE(terminal.WaitFor([&] { return RowHas(terminal, 1, U"ARENA [1 Kb]"); }))
      << U8(terminal.ScreenText());

  terminal.Type("\x1bOP");  // F1
  ASSERT_TRUE(terminal.WaitForText(U"Main Menu:")) << U8(terminal.ScreenText());
  EXPECT_FALSE(terminal.Shows(U"Quit Mapper"));
  const std::string wheelDown = "\x1b[Ma**";
  terminal.Type(wheelDown + wheelDown + wheelDown);
  EXPECT_TRUE(terminal.WaitForText(U"ESC  -> Quit Mapper")) << U8(terminal.ScreenText());

  terminal.Type(" ");
  ASSERT_TRUE(terminal.WaitFor([&] { return RowHas(terminal, 24, U"Select <Enter>"); }));
  terminal.Type("\x1b");
  ASSERT_TRUE(terminal.WaitFor([&] { return RowHas(terminal, 24, U"Quenwick Mapworks"); }));
  terminal.Settle(300ms);
  terminal.Type("\x1b");
  EXPECT_TRUE(terminal.WaitForExit(15s).has_value());
}

}  // namespace
}  // namespace gk::test
