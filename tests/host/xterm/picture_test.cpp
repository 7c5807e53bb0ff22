// The graphics picture in xterm (sixel) and kitty (its graphics protocol).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/host/terminal/screen_renderer.h"
#include "tests/host/terminal/vga_colours.h"
#include "tests/support/x_terminal.h"

namespace gk::test {
namespace {

bool Near(Rgb got, Rgb want) {
  const auto close = [](int a, int b) { return std::abs(a - b) <= 3; };
  return close(got.red, want.red) && close(got.green, want.green) && close(got.blue, want.blue);
}

std::string KindName(const ::testing::TestParamInfo<XTerminalKind>& info) {
  return info.param == XTerminalKind::Kitty ? "Kitty" : "XtermVt340";
}

// The showcase's picture in a terminal that shows pictures: sixel in xterm as
// a VT340, kitty's graphics protocol in kitty. The picture lies where the
// renderer places it for the window's cells; the middle of each block of its
// band of the 16 colours shows that colour.
class RealTerminalPicture : public ::testing::TestWithParam<XTerminalKind> {};

TEST_P(RealTerminalPicture, GraphicsModeShowsThePictureInItsColours) {
  XTerminal terminal({.kind = GetParam(),
                      .program = GK_TERMINAL_SHOWCASE,
                      .arguments = {"graphics"},
                      .workingDirectory = {},
                      .environment = {"COLORTERM=truecolor"}});
  if (!terminal.Problem().empty()) GTEST_SKIP() << terminal.Problem();
  int wrong = -1;
  const auto shot = terminal.WaitFor([&](const RgbImage& image) {
    const TerminalProperties properties{.columns = 80,
                                        .rows = 25,
                                        .pixelWidth = image.width,
                                        .pixelHeight = image.height,
                                        .picture = GetParam() == XTerminalKind::Kitty
                                                       ? PictureProtocol::Kitty
                                                       : PictureProtocol::Sixel};
    const PicturePlacement placement = PlacePicture(properties);
    const int left = (placement.column - 1) * (image.width / 80);
    const int top = (placement.row - 1) * (image.height / 25);
    for (int colour = 0; colour < 16; ++colour) {
      const int x = left + (colour * 40 + 20) * placement.size.width / 640;
      const int y = top + 240 * placement.size.height / 480;
      if (!Near(image.At(x, y), kVgaColours[static_cast<std::size_t>(colour)])) {
        wrong = colour;
        return false;
      }
    }
    return true;
  });
  EXPECT_TRUE(shot) << "colour " << wrong << " is not where the picture has it";
}

INSTANTIATE_TEST_SUITE_P(Terminals, RealTerminalPicture,
                         ::testing::Values(XTerminalKind::XtermVt340, XTerminalKind::Kitty),
                         KindName);

}  // namespace
}  // namespace gk::test
