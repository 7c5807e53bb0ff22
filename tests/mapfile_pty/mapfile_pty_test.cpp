// The real Mapper in a terminal: a map's statistics and preview, on a public and a generated map.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/mapper_machine.h"
#include "tests/support/pty_terminal.h"
#include "tools/mapbuilder/demo_maps.h"

namespace gk::pty {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::PtyTerminal;
using test::U32;
using test::U8;
namespace keys = test::keys;

// A version-7 map and a version-8 one that sorts after it, and what the
// statistics screen shows for the first.
struct MapPair {
  std::string label;
  std::string name;  // the version-7 map, without ".MAP"
  std::vector<std::string> statistics;
  // Puts both maps into the directory; false with the reason when it cannot.
  bool (*place)(const fs::path& maps, std::string& why);
};

bool PlacePublicMaps(const fs::path& maps, std::string& why) {
  const fs::path shared = GK_SHARED_MAPS;
  if (!fs::exists(shared / "SEWER.MAP")) {
    why = "no maps in " + shared.string();
    return false;
  }
  for (const char* name : {"SEWER.MAP", "V8.MAP"}) fs::copy_file(shared / name, maps / name);
  return true;
}

bool PlaceGeneratedMaps(const fs::path& maps, std::string& why) {
  mapbuilder::MapBuilder newer = mapbuilder::ArenaMap();
  newer.version = 8;
  if (mapbuilder::ArenaMap().WriteTo(maps / "ARENA.MAP") && newer.WriteTo(maps / "V8.MAP")) {
    return true;
  }
  why = "cannot write the maps into " + maps.string();
  return false;
}

// The browser on the version-7 map (the second entry, after "\.."), and the
// version-8 one below it.
class MapFilesInTerminal : public ::testing::TestWithParam<MapPair> {
 protected:
  void SetUp() override {
    if (!machine.Problem().empty()) GTEST_SKIP() << machine.Problem();
    std::string why;
    if (!GetParam().place(machine.GameDirectory().parent_path() / "MAPS", why)) {
      GTEST_SKIP() << why;
    }
    terminal = machine.StartInTerminal();
    ASSERT_TRUE(WaitForMainScreen(*terminal)) << U8(terminal->ScreenText());
    terminal->Type("u");
    ASSERT_TRUE(terminal->WaitForText(U"Select <Enter>")) << U8(terminal->ScreenText());
    terminal->Type(keys::kDown);
    ASSERT_TRUE(terminal->WaitFor([&] { return terminal->RowShows(1, U32(GetParam().name)); }))
        << "the cursor is not on " << GetParam().name << ":\n"
        << U8(terminal->ScreenText());
    browser = terminal->ScreenText();
  }

  MapperMachine machine;
  std::unique_ptr<PtyTerminal> terminal;
  std::u32string browser;
};

TEST_P(MapFilesInTerminal, Statistics) {
  terminal->Type("\x1bi");
  ASSERT_TRUE(terminal->WaitForText(U32("Statistics of " + GetParam().name)))
      << U8(terminal->ScreenText());
  terminal->Settle(100ms);  // the rest of the screen's frame
  for (const std::string& shown : GetParam().statistics) {
    EXPECT_TRUE(terminal->Shows(U32(shown))) << shown << "\n" << U8(terminal->ScreenText());
  }
  terminal->Type(keys::kEscape);
  EXPECT_TRUE(terminal->WaitForText(U"Select <Enter>")) << U8(terminal->ScreenText());
}

TEST_P(MapFilesInTerminal, AnotherVersionIsRefused) {
  terminal->Type(keys::kDown);
  terminal->Type("\x1bi");
  EXPECT_TRUE(terminal->WaitForText(U"Map is corrupt !")) << U8(terminal->ScreenText());
}

// The wire-frame as braille where the terminal shows no images, and after
// Esc the browser's text screen exactly as before.
TEST_P(MapFilesInTerminal, PreviewAndBackToTheSameScreen) {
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

INSTANTIATE_TEST_SUITE_P(
    Maps, MapFilesInTerminal,
    ::testing::Values(MapPair{"Public",
                              "SEWER",
                              {"Sectors:  441/1024", "Sprites:  762/4096", "  Walls:  3468/8192",
                               "Size -> 158 Kilobytes", "Secrets:  0", "Cooperate starts:  1"},
                              PlacePublicMaps},
                      MapPair{"Generated",
                              "ARENA",
                              {"Sectors:  5/1024", "Sprites:  18/4096", "  Walls:  28/8192",
                               "Size -> 1 Kilobytes", "Secrets:  1", "Cooperate starts:  3"},
                              PlaceGeneratedMaps}),
    [](const ::testing::TestParamInfo<MapPair>& info) { return info.param.label; });

}  // namespace
}  // namespace gk::pty
