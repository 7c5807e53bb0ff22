// The map preview of the real Mapper in xterm (sixel) and kitty (its graphics protocol).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "tests/host/xterm/preview_pictures.h"
#include "tests/support/mapper_machine.h"
#include "tools/mapbuilder/demo_maps.h"

namespace gk::test {
namespace {

// The terminals: 80x30 cells, where the picture is 640x480 pixels, the
// framebuffer as it is; and 80x25, where it is reduced to fit (a sixel image
// above the last row). Either is centred to the nearest cell, black around
// it.
struct PreviewCase {
  XTerminalKind kind;
  int rows;
};

std::string CaseName(const ::testing::TestParamInfo<PreviewCase>& info) {
  return std::string(info.param.kind == XTerminalKind::Kitty ? "Kitty" : "XtermVt340") + "_80x" +
         std::to_string(info.param.rows);
}

constexpr Rgb kBrown{0xAA, 0x55, 0x00};
constexpr Rgb kRed{0xAA, 0x00, 0x00};

class RealTerminalPreview : public ::testing::TestWithParam<PreviewCase> {};

// U opens the browser, Down goes to the map and Tab previews it; A zooms in
// and Esc goes back. Each picture is the virtual platform's, whole and pixel
// for pixel as the renderer scales it, and the browser comes back as it was.
TEST_P(RealTerminalPreview, ShowsTheMapAsTheFramebufferAndGivesTheTextScreenBack) {
  gk::pty::MapperMachine machine;
  if (!machine.Problem().empty()) GTEST_SKIP() << machine.Problem();
  const mapbuilder::MapBuilder arena = mapbuilder::ArenaMap();
  ASSERT_TRUE(arena.WriteTo(machine.GameDirectory().parent_path() / "MAPS" / "ARENA.MAP"));
  const std::vector<Framebuffer> pictures = VirtualPreview(arena, {'A', key::kEsc});
  ASSERT_EQ(pictures.size(), 2u);

  const PreviewCase& c = GetParam();
  XTerminal terminal({.kind = c.kind,
                      .columns = 80,
                      .rows = c.rows,
                      .program = machine.Binary().string(),
                      .arguments = {},
                      .workingDirectory = machine.GameDirectory().string(),
                      .environment = {"COLORTERM=truecolor"}});
  if (!terminal.Problem().empty()) GTEST_SKIP() << terminal.Problem();
  const auto mainScreen = terminal.WaitFor(
      [&](const RgbImage& image) { return Near(terminal.CellColour(image, 1, 1), kBrown); }, 15s);
  ASSERT_TRUE(mainScreen) << "no main screen";

  ASSERT_TRUE(terminal.TypeKeys({"u"})) << "xdotool could not type";
  ASSERT_TRUE(terminal.WaitFor([&](const RgbImage& image) {
    return Near(terminal.CellColour(image, 1, 2), kRed);
  })) << "no browser with its cursor on the first entry";
  ASSERT_TRUE(terminal.TypeKeys({"Down"}));
  std::optional<RgbImage> previous;
  const auto browser = terminal.WaitFor([&](const RgbImage& image) {
    const bool settled = previous && previous->pixels == image.pixels;
    previous = image;
    return settled && Near(terminal.CellColour(image, 1, 3), kRed);
  });
  ASSERT_TRUE(browser) << "the cursor did not reach the map";
  ASSERT_LE(browser->width, 1000);
  ASSERT_LE(browser->height, 1000);
  // What the Mapper learns of the window: its cells and their pixels.
  const TerminalProperties properties{
      .columns = 80,
      .rows = c.rows,
      .pixelWidth = browser->width / 80 * 80,
      .pixelHeight = browser->height / c.rows * c.rows,
      .picture = c.kind == XTerminalKind::Kitty ? PictureProtocol::Kitty : PictureProtocol::Sixel};
  // The picture is the framebuffer as it is, or the largest that fits.
  const PictureSize size = PlacePicture(properties).size;
  ASSERT_TRUE((size.width == 640 && size.height == 480) || size.width > properties.pixelWidth - 8 ||
              size.height > (c.rows - 2) * (properties.pixelHeight / c.rows))
      << size.width << "x" << size.height;

  const char* const steps[] = {"Tab", "a"};
  for (std::size_t step = 0; step < std::size(steps); ++step) {
    SCOPED_TRACE(steps[step]);
    ASSERT_TRUE(terminal.TypeKeys({steps[step]}));
    Difference difference;
    const auto shown = terminal.WaitFor(
        [&](const RgbImage& image) {
          difference = Compare(image, pictures[step], properties);
          return difference.pixels == 0;
        },
        15s);
    EXPECT_TRUE(shown) << difference.Describe();
  }

  ASSERT_TRUE(terminal.TypeKeys({"Escape"}));
  int differing = 0;
  const auto back = terminal.WaitFor([&](const RgbImage& image) {
    differing = 0;
    for (std::size_t i = 0; i < image.pixels.size() && i < browser->pixels.size(); ++i) {
      differing += image.pixels[i] == browser->pixels[i] ? 0 : 1;
    }
    return image.width == browser->width && image.height == browser->height && differing == 0;
  });
  EXPECT_TRUE(back) << differing << " pixels differ from the browser before the preview";
}

INSTANTIATE_TEST_SUITE_P(Terminals, RealTerminalPreview,
                         ::testing::Values(PreviewCase{XTerminalKind::XtermVt340, 30},
                                           PreviewCase{XTerminalKind::XtermVt340, 25},
                                           PreviewCase{XTerminalKind::Kitty, 30},
                                           PreviewCase{XTerminalKind::Kitty, 25}),
                         CaseName);

}  // namespace
}  // namespace gk::test
