// The real Mapper in xterm and kitty as they come out of the box: Alt keys,
// a typed accented letter, black around the screen, and the terminal's
// modes given back.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "mapfile/map_statistics.h"
#include "platform/virtual/virtual_platform.h"
#include "tests/host/terminal/vga_colours.h"
#include "tests/support/host_files.h"
#include "tests/support/mapper_machine.h"
#include "tests/support/x_terminal.h"
#include "tools/mapbuilder/demo_maps.h"

namespace gk::test {
namespace {

namespace fs = std::filesystem;

constexpr Rgb kBrown{0xAA, 0x55, 0x00};
constexpr Rgb kRed{0xAA, 0x00, 0x00};
constexpr Rgb kBlue{0x00, 0x00, 0xAA};

bool Near(Rgb got, Rgb want) {
  const auto near = [](int a, int b) { return std::abs(a - b) <= 2; };
  return near(got.red, want.red) && near(got.green, want.green) && near(got.blue, want.blue);
}

// The text of a file once it is there and holds something; empty when it
// does not come in time.
std::string WaitForFile(const fs::path& file,
                        std::chrono::seconds limit = std::chrono::seconds(20)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (fs::exists(file) && fs::file_size(file) > 0) return testing::ReadHostFile(file);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return {};
}

// The Mapper's machine with a map, and a script that runs the Mapper between
// two probes of the terminal: the states of modes 1036 and 1039 (DECRQM)
// and the default background (OSC 11), each answer kept in a file.
class DefaultTerminal : public ::testing::TestWithParam<XTerminalKind> {
 protected:
  void SetUp() override {
    if (!machine.Problem().empty()) GTEST_SKIP() << machine.Problem();
    ASSERT_TRUE(arena.WriteTo(Maps() / "ARENA.MAP"));
    script = probes.Path() / "probe.sh";
    testing::WriteHostFile(script,
                           "#!/bin/sh\n"
                           "ask() {\n"
                           "  stty -icanon -echo min 0 time 10\n"
                           "  printf '\\033[?1036$p\\033[?1039$p\\033]11;?\\033\\\\'\n"
                           "  sleep 1\n"
                           "  dd bs=512 count=1 of=\"$1\" 2>/dev/null\n"
                           "  stty sane\n"
                           "}\n"
                           "ask '" +
                               Before().string() + "'\n'" + machine.Binary().string() + "'\nask '" +
                               After().string() + "'\n");
  }

  fs::path Maps() const { return machine.GameDirectory().parent_path() / "MAPS"; }
  fs::path Before() const { return probes.Path() / "before"; }
  fs::path After() const { return probes.Path() / "after"; }

  // The terminal with the script; nothing when it cannot start (the test
  // skips).
  std::unique_ptr<XTerminal> Open(int columns, int rows) {
    auto terminal = std::make_unique<XTerminal>(
        XTerminal::Options{.kind = GetParam(),
                           .columns = columns,
                           .rows = rows,
                           .program = "/bin/sh",
                           .arguments = {script.string()},
                           .workingDirectory = machine.GameDirectory().string(),
                           .environment = {"LANG=C.UTF-8"}});
    if (!terminal->Problem().empty()) return nullptr;
    return terminal;
  }

  // Waits until the main screen has faded in: keys typed during the fade
  // are dropped.
  bool AtMainScreen(const XTerminal& terminal) {
    return terminal
        .WaitFor(
            [&](const RgbImage& image) { return Near(terminal.CellColour(image, 1, 1), kBrown); },
            20s)
        .has_value();
  }

  // Quits from the main screen, after a pause that lets it settle, and
  // checks that the terminal's modes are the ones from before the Mapper.
  void QuitAndExpectModesBack(const XTerminal& terminal) {
    std::this_thread::sleep_for(500ms);
    ASSERT_TRUE(terminal.TypeKeys({"Escape"}));
    const std::string after = WaitForFile(After());
    const std::string before = testing::ReadHostFile(Before());
    ASSERT_FALSE(after.empty()) << "the Mapper did not end";
    EXPECT_EQ(after, before);
    if (GetParam() == XTerminalKind::Xterm) {
      EXPECT_NE(before.find("\x1b[?1036;2$y"), std::string::npos) << "xterm resets it by default";
      EXPECT_NE(before.find("\x1b]11;rgb:ffff/ffff/ffff"), std::string::npos) << "white";
    }
  }

  pty::MapperMachine machine;
  mapbuilder::MapBuilder arena = mapbuilder::ArenaMap();
  TemporaryDirectory probes;
  fs::path script;
};

// The statistics screen of the map as the virtual platform draws it.
Display StatisticsScreen(const mapbuilder::MapBuilder& map) {
  VirtualPlatform machine;
  const std::vector<std::uint8_t> bytes = map.Bytes();
  testing::WriteHostFile(machine.HostPath("MAPS/ARENA.MAP"),
                         {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
  Display shown;
  machine.PushCheck([&] { shown = machine.display; });
  machine.PushKey(' ');
  machine.Run([](Platform& p) {
    p.video.SetMode(VideoMode::Text80x25);
    ShowMapStatistics(p, "C:\\MAPS\\ARENA.MAP");
  });
  return shown;
}

// The cells of an 80x24 window whose colour is not the display's cell
// background (row 24 shows the display's row 25).
int CellsUnlike(const XTerminal& terminal, const RgbImage& image, Display& display) {
  int unlike = 0;
  for (int row = 1; row <= 24; ++row) {
    const int modeRow = row == 24 ? 25 : row;
    for (int column = 1; column <= 80; ++column) {
      const int background = (display.text.Attribute(column, modeRow) >> 4) & 7;
      if (!Near(terminal.CellColour(image, column, row),
                kVgaColours[static_cast<std::size_t>(background)]))
        ++unlike;
    }
  }
  return unlike;
}

// In 80x24: U opens the browser, Down goes to the map, Alt+I opens its
// statistics and a key comes back; Ins opens the dialog, and é typed into it
// is stored as code page 437's 82h.
TEST_P(DefaultTerminal, AltKeysAndAccentedLettersReachTheMapper) {
  Display statistics = StatisticsScreen(arena);
  auto terminal = Open(80, 24);
  if (!terminal) GTEST_SKIP() << "no terminal";
  ASSERT_TRUE(AtMainScreen(*terminal)) << "no main screen";
  ASSERT_TRUE(terminal->TypeKeys({"u"})) << "xdotool could not type";
  ASSERT_TRUE(terminal->WaitFor(
      [&](const RgbImage& image) { return Near(terminal->CellColour(image, 1, 2), kRed); }));
  ASSERT_TRUE(terminal->TypeKeys({"Down"}));
  const auto browser = terminal->WaitFor(
      [&](const RgbImage& image) { return Near(terminal->CellColour(image, 1, 3), kRed); });
  ASSERT_TRUE(browser) << "the cursor did not reach the map";
  ASSERT_GT(CellsUnlike(*terminal, *browser, statistics), 100) << "screens too alike to tell";

  ASSERT_TRUE(terminal->TypeKeys({"alt+i"}));
  int unlike = 0;
  const auto shown = terminal->WaitFor([&](const RgbImage& image) {
    unlike = CellsUnlike(*terminal, image, statistics);
    return unlike < 40;
  });
  EXPECT_TRUE(shown) << unlike << " cells unlike the statistics screen";
  ASSERT_TRUE(terminal->TypeKeys({"space"}));
  ASSERT_TRUE(terminal->WaitFor(
      [&](const RgbImage& image) { return Near(terminal->CellColour(image, 1, 3), kRed); }));

  ASSERT_TRUE(terminal->TypeKeys({"Insert"}));
  ASSERT_TRUE(terminal->WaitFor([&](const RgbImage& image) {
    return Near(terminal->CellColour(image, 10, 13), kBlue);
  })) << "no dialog";
  ASSERT_TRUE(terminal->TypeKeys({"eacute", "Return"}));
  // The descriptions file beside the Mapper, under the name it gave it.
  std::string stored;
  for (int i = 0; i < 100 && stored.find('\x82') == std::string::npos; ++i) {
    std::this_thread::sleep_for(100ms);
    for (const auto& entry : fs::directory_iterator(machine.Binary().parent_path())) {
      const std::string name = entry.path().filename().string();
      if (name == "DAVERAVE.DSC" || name == "daverave.dsc") {
        stored = testing::ReadHostFile(entry.path());
      }
    }
  }
  EXPECT_NE(stored.find("\x82"), std::string::npos) << stored;

  ASSERT_TRUE(terminal->TypeKeys({"Escape"}));
  ASSERT_TRUE(AtMainScreen(*terminal));
  QuitAndExpectModesBack(*terminal);
}

// In 80x24 the 50-row help shows its title and its first lines, and the
// wheel brings up its lower lines down to the credit line (row 32).
TEST_P(DefaultTerminal, TheHelpShowsInTwentyFourRowsAndTheWheelScrollsIt) {
  auto terminal = Open(80, 24);
  if (!terminal) GTEST_SKIP() << "no terminal";
  ASSERT_TRUE(AtMainScreen(*terminal)) << "no main screen";
  ASSERT_TRUE(terminal->TypeKeys({"F1"}));
  const auto isHelp = [&](const RgbImage& image) {
    return Near(terminal->CellColour(image, 1, 1), kBrown) &&
           terminal->CellColour(image, 30, 10) == Rgb{0, 0, 0};  // the main screen's panel is blue
  };
  ASSERT_TRUE(terminal->WaitFor(isHelp)) << "no help";
  const auto creditRow = [&](const RgbImage& image) {
    for (int row = 2; row < 24; ++row) {
      if (Near(terminal->CellColour(image, 1, row), kBrown)) return row;
    }
    return 0;
  };
  const auto before = terminal->Screenshot();
  ASSERT_TRUE(before);
  EXPECT_EQ(creditRow(*before), 0) << "the credit line is below the window";
  ASSERT_TRUE(terminal->TurnWheel(4));
  EXPECT_TRUE(terminal->WaitFor([&](const RgbImage& image) {
    return isHelp(image) && creditRow(image) != 0;
  })) << "the wheel did not scroll the help";

  ASSERT_TRUE(terminal->TypeKeys({"space"}));
  ASSERT_TRUE(AtMainScreen(*terminal));
  ASSERT_TRUE(terminal->WaitFor([&](const RgbImage& image) {
    return Near(terminal->CellColour(image, 30, 10), kBlue);
  })) << "the main screen did not come back";
  QuitAndExpectModesBack(*terminal);
}

// A terminal larger than the screen: every pixel beyond the 80 columns and
// below the 25 rows is black on the main screen and in the browser, in a
// terminal whose own background is white.
TEST_P(DefaultTerminal, AroundTheScreenIsBlack) {
  auto terminal = Open(90, 28);
  if (!terminal) GTEST_SKIP() << "no terminal";
  ASSERT_TRUE(AtMainScreen(*terminal)) << "no main screen";
  const auto outsideIsBlack = [&](const RgbImage& image) {
    const int cellWidth = image.width / 90;
    const int cellHeight = image.height / 28;
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        const bool outside = x >= 80 * cellWidth || y >= 25 * cellHeight;
        if (outside && image.At(x, y) != Rgb{0, 0, 0}) return false;
      }
    }
    return true;
  };
  EXPECT_TRUE(terminal->WaitFor(outsideIsBlack)) << "the main screen";
  ASSERT_TRUE(terminal->TypeKeys({"u"}));
  ASSERT_TRUE(terminal->WaitFor(
      [&](const RgbImage& image) { return Near(terminal->CellColour(image, 1, 2), kRed); }));
  EXPECT_TRUE(terminal->WaitFor(outsideIsBlack)) << "the browser";
  ASSERT_TRUE(terminal->TypeKeys({"Escape"}));
  ASSERT_TRUE(AtMainScreen(*terminal));
  QuitAndExpectModesBack(*terminal);
}

INSTANTIATE_TEST_SUITE_P(Terminals, DefaultTerminal,
                         ::testing::Values(XTerminalKind::Xterm, XTerminalKind::Kitty),
                         [](const auto& info) {
                           return std::string(info.param == XTerminalKind::Kitty ? "Kitty"
                                                                                 : "Xterm");
                         });

}  // namespace
}  // namespace gk::test
