// Fades in xterm and kitty, seen through screenshots of their windows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "tests/support/mapper_machine.h"
#include "tests/support/x_terminal.h"

namespace gk::test {
namespace {

constexpr Rgb kBrown{0xAA, 0x55, 0x00};
constexpr Rgb kBlue{0x00, 0x00, 0xAA};

bool Near(Rgb got, Rgb want) {
  const auto close = [](int a, int b) { return std::abs(a - b) <= 3; };
  return close(got.red, want.red) && close(got.green, want.green) && close(got.blue, want.blue);
}

std::string Describe(Rgb colour) {
  return "(" + std::to_string(colour.red) + ", " + std::to_string(colour.green) + ", " +
         std::to_string(colour.blue) + ")";
}

std::string KindName(const ::testing::TestParamInfo<XTerminalKind>& info) {
  return info.param == XTerminalKind::Kitty ? "Kitty" : "Xterm";
}

// Fades in real terminals: xterm takes them as palette changes (OSC 4), kitty
// too or as direct colours. Nothing is typed: what the window shows must
// come from the fade alone.
class RealTerminalFade : public ::testing::TestWithParam<XTerminalKind> {
 protected:
  std::unique_ptr<XTerminal> Open(const std::string& program, std::vector<std::string> arguments,
                                  const std::string& directory = {}) {
    auto terminal = std::make_unique<XTerminal>(XTerminal::Options{
        .kind = GetParam(),
        .program = program,
        .arguments = std::move(arguments),
        .workingDirectory = directory,
        .environment = {"COLORTERM=truecolor"},
    });
    return terminal;
  }
};

// The showcase stops a 30-step fade after its 16th pass (step 15): the blue
// of its title bar, DAC (0, 0, 42), is then (0, 0, 21), 85 in 8 bits.
TEST_P(RealTerminalFade, MiddleOfAFadeShowsTheIntermediateColour) {
  const auto terminal = Open(GK_TERMINAL_SHOWCASE, {"fade", "16"});
  if (!terminal->Problem().empty()) GTEST_SKIP() << terminal->Problem();
  const Rgb halfBlue{0, 0, 85};
  Rgb seen;
  const auto shot = terminal->WaitFor([&](const RgbImage& image) {
    seen = terminal->CellColour(image, 1, 1);
    return Near(seen, halfBlue);
  });
  EXPECT_TRUE(shot) << "the title bar stayed " << Describe(seen);
}

// The first main screen after the start fades in from black and must show
// its colours when the fade ends, before any key.
TEST_P(RealTerminalFade, MainScreenShowsItsColoursAfterTheFadeIn) {
  gk::pty::MapperMachine machine;
  if (!machine.Problem().empty()) GTEST_SKIP() << machine.Problem();
  const auto terminal = Open(machine.Binary().string(), {}, machine.GameDirectory().string());
  if (!terminal->Problem().empty()) GTEST_SKIP() << terminal->Problem();
  Rgb title, menu;
  const auto shot = terminal->WaitFor(
      [&](const RgbImage& image) {
        title = terminal->CellColour(image, 1, 1);
        menu = terminal->CellColour(image, 46, 13);
        return Near(title, kBrown) && Near(menu, kBlue);
      },
      15s);
  EXPECT_TRUE(shot) << "title bar " << Describe(title) << ", menu " << Describe(menu);
}

INSTANTIATE_TEST_SUITE_P(Terminals, RealTerminalFade,
                         ::testing::Values(XTerminalKind::Xterm, XTerminalKind::Kitty), KindName);

}  // namespace
}  // namespace gk::test
