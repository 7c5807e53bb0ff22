// The real Mapper in a terminal: a real map's statistics and preview from the usermap browser.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "tests/support/mapper_machine.h"
#include "tests/support/pty_terminal.h"

namespace gk::pty {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::PtyTerminal;
using test::U32;
using test::U8;
namespace keys = test::keys;

// The browser on SEWER.MAP (the second entry, after "\.."), and V8.MAP below it.
class MapFilesInTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path shared = GK_SHARED_MAPS;
    if (!fs::exists(shared / "SEWER.MAP")) GTEST_SKIP() << "no maps in " << shared;
    if (!machine.Problem().empty()) GTEST_SKIP() << machine.Problem();
    const fs::path maps = machine.GameDirectory().parent_path() / "MAPS";
    for (const char* name : {"SEWER.MAP", "V8.MAP"}) fs::copy_file(shared / name, maps / name);
    terminal = machine.StartInTerminal();
    ASSERT_TRUE(WaitForMainScreen(*terminal)) << U8(terminal->ScreenText());
    terminal->Type("u");
    ASSERT_TRUE(terminal->WaitForText(U"Select <Enter>")) << U8(terminal->ScreenText());
    terminal->Type(keys::kDown);
    ASSERT_TRUE(terminal->WaitFor([&] { return Row1Shows(U"SEWER"); }))
        << "the cursor is not on SEWER:\n"
        << U8(terminal->ScreenText());
    browser = terminal->ScreenText();
  }
  bool Row1Shows(std::u32string_view text) const {
    return terminal->RowText(1).find(text) != std::u32string::npos;
  }

  MapperMachine machine;
  std::unique_ptr<PtyTerminal> terminal;
  std::u32string browser;
};

TEST_F(MapFilesInTerminal, StatisticsOfSewer) {
  terminal->Type("\x1bi");
  ASSERT_TRUE(terminal->WaitForText(U"Statistics of SEWER")) << U8(terminal->ScreenText());
  for (const char* shown : {"Sectors:  441/1024", "Sprites:  762/4096", "  Walls:  3468/8192",
                            "Size -> 158 Kilobytes", "Secrets:  0", "Cooperate starts:  1"}) {
    EXPECT_TRUE(terminal->Shows(U32(shown))) << shown << "\n" << U8(terminal->ScreenText());
  }
  terminal->Type(keys::kEscape);
  EXPECT_TRUE(terminal->WaitForText(U"Select <Enter>")) << U8(terminal->ScreenText());
}

TEST_F(MapFilesInTerminal, AnotherVersionIsRefused) {
  terminal->Type(keys::kDown);
  terminal->Type("\x1bi");
  EXPECT_TRUE(terminal->WaitForText(U"Map is corrupt !")) << U8(terminal->ScreenText());
}

// The wire-frame as braille where the terminal shows no images, and after
// Esc the browser's text screen exactly as before.
TEST_F(MapFilesInTerminal, PreviewAndBackToTheSameScreen) {
  terminal->Type(keys::kTab);
  const bool picture = terminal->WaitFor([&] {
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) {
        const char32_t c = terminal->Glyph(column, row);
        if (c > U'\u2800' && c <= U'\u28FF') return true;
      }
    }
    return false;
  });
  ASSERT_TRUE(picture) << "no wire-frame:\n" << U8(terminal->ScreenText());
  terminal->Settle(100ms);  // the rest of the picture's frame
  EXPECT_FALSE(terminal->Shows(U"Select <Enter>"));
  terminal->Type(keys::kEscape);
  EXPECT_TRUE(terminal->WaitFor([&] { return terminal->ScreenText() == browser; }))
      << "expected:\n"
      << U8(browser) << "\nshown:\n"
      << U8(terminal->ScreenText());
}

}  // namespace
}  // namespace gk::pty
