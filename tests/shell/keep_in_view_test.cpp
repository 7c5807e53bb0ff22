// What the settings screens ask the display to keep in view where only a
// window of their rows shows: their open box or dialog, whole.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "mapfile/map_statistics.h"
#include "platform/keyboard.h"
#include "tests/support/host_files.h"
#include "tests/support/mapper_fixture.h"

namespace gk {
namespace {

struct OpenBox {
  const char* name;
  std::vector<std::string> keys;  // each waits for the screen before it
  int top;
  int bottom;
  std::string leave;  // back to the main screen
};

void PrintTo(const OpenBox& box, std::ostream* out) {
  *out << box.name;
}

class KeepInViewTest : public testing::MainScreenTest,
                       public ::testing::WithParamInterface<OpenBox> {};

TEST_P(KeepInViewTest, TheOpenBoxIsKeptWhole) {
  const OpenBox& box = GetParam();
  for (const std::string& keys : box.keys) Type(keys);
  NextScreen();
  machine.PushCheck([&] {
    EXPECT_EQ(machine.display.keepInView.boxTop, box.top) << machine.Dump();
    EXPECT_EQ(machine.display.keepInView.boxBottom, box.bottom);
  });
  Type(box.leave);
  Type("\x1b");
  RunMainScreen();
}

const char kEnterKey[] = {static_cast<char>(key::kEnter), '\0'};
const char kEscKey[] = {static_cast<char>(key::kEsc), '\0'};

INSTANTIATE_TEST_SUITE_P(
    Screens, KeepInViewTest,
    ::testing::Values(OpenBox{"Options", {"c"}, 8, 13, kEscKey},
                      OpenBox{"FakeMultiplayer", {"c", "4"}, 10, 12, kEnterKey},
                      OpenBox{"ExternalProgramPrompt", {"c", "3"}, 10, 12, kEnterKey},
                      OpenBox{"Macros", {"o"}, 4, 15, kEscKey},
                      OpenBox{"MacroText", {"o", "3"}, 19, 21, std::string(kEnterKey) + kEscKey},
                      OpenBox{"ResolutionList", {"r"}, 12, 14, kEscKey}),
    [](const auto& info) { return std::string(info.param.name); });

// The statistics fill the screen: where fewer rows show, it shows from its
// top, wherever an earlier screen left the window.
TEST(StatisticsKeepInView, TheWholeScreenIsTheBox) {
  VirtualPlatform machine;
  testing::WriteHostFile(machine.HostPath("MAPS/EMPTY.MAP"),
                         std::string("\x07\0\0\0", 4) + std::string(22, '\0'));
  machine.PushCheck([&] {
    EXPECT_EQ(machine.display.keepInView.boxTop, 1);
    EXPECT_EQ(machine.display.keepInView.boxBottom, 25);
  });
  machine.PushKey(' ');
  machine.Run([](Platform& p) {
    p.video.SetMode(VideoMode::Text80x25);
    ShowMapStatistics(p, "C:\\MAPS\\EMPTY.MAP");
  });
}

}  // namespace
}  // namespace gk
