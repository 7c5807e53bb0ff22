// The map preview of the real Mapper in xterm (sixel) and kitty (its graphics protocol).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "mapfile/map_preview.h"
#include "platform/host/terminal/screen_renderer.h"
#include "platform/host/terminal/screen_renderer_scaled_picture.h"
#include "platform/keyboard.h"
#include "platform/virtual/virtual_platform.h"
#include "tests/host/terminal/vga_colours.h"
#include "tests/support/host_files.h"
#include "tests/support/mapper_machine.h"
#include "tests/support/x_terminal.h"
#include "tools/mapbuilder/demo_maps.h"

namespace gk::test {
namespace {

// The terminals: 80x30 cells, where the picture is 640x480 pixels, the
// framebuffer as it is, and leaves the rows below the text screen's 25
// alone; and 80x25, where it is reduced to the text screen (and a sixel
// image ends with the band that starts at the top of the last row). Xterm
// keeps sixel images up to 1000x1000 pixels: the windows stay inside.
struct PreviewCase {
  XTerminalKind kind;
  int rows;
};

// The rows of the text screen, black around the picture.
constexpr int kTextRows = 25;

// Sixel colours travel in percent: 0xAA goes as 67 % and comes back as 170
// or 171, 0x55 as 33 % and 84. Kitty takes the bytes as they are. Pixel
// positions need no slack: the renderer scales the picture itself and both
// terminals show its pixels one to one.
constexpr int kColourSlack = 2;

// The palette index of a window pixel, or -1 where it is none of the 16.
int PaletteIndex(Rgb rgb) {
  const auto near = [](int got, int want) { return std::abs(got - want) <= kColourSlack; };
  for (int index = 0; index < 16; ++index) {
    const Rgb colour = kVgaColours[static_cast<std::size_t>(index)];
    if (near(rgb.red, colour.red) && near(rgb.green, colour.green) && near(rgb.blue, colour.blue)) {
      return index;
    }
  }
  return -1;
}

bool Near(Rgb got, Rgb want) {
  return PaletteIndex(got) >= 0 && PaletteIndex(got) == PaletteIndex(want);
}

// The window against the framebuffer as the renderer scales it for the
// terminal's cells (the window's pixels over its cells; kitty's window can
// be a pixel larger): the picture at the top left, black cells around it on
// the text screen.
struct Difference {
  int pixels = 0;
  int width = 0;  // of the window
  int height = 0;
  int x = 0;
  int y = 0;
  int want = 0;
  Rgb got;

  std::string Describe() const {
    std::ostringstream text;
    text << "in a window of " << width << "x" << height << ", " << pixels
         << " pixels differ; the first at (" << x << ", " << y << ") should be colour " << want
         << " and is (" << int{got.red} << ", " << int{got.green} << ", " << int{got.blue} << ")";
    return text.str();
  }
};
Difference Compare(const RgbImage& window, const Framebuffer& framebuffer,
                   const TerminalProperties& terminal) {
  const ScaledPicture picture = ScalePicture(framebuffer, PictureSizeOn(terminal));
  const int width = std::min(window.width, terminal.pixelWidth);
  const int height = std::min(
      window.height, std::min(terminal.rows, kTextRows) * (terminal.pixelHeight / terminal.rows));
  Difference difference;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int want = x < picture.width && y < picture.height ? picture.At(x, y) : 0;
      const Rgb got = window.At(x, y);
      if (PaletteIndex(got) == want) continue;
      if (difference.pixels++ == 0) difference = {1, window.width, window.height, x, y, want, got};
    }
  }
  return difference;
}

// The framebuffer each time the preview waits for one of the keys, on the
// virtual platform.
std::vector<Framebuffer> VirtualPreview(const mapbuilder::MapBuilder& map,
                                        const std::vector<std::uint8_t>& keys) {
  VirtualPlatform machine;
  const std::vector<std::uint8_t> bytes = map.Bytes();
  testing::WriteHostFile(machine.HostPath("MAPS/TEST.MAP"),
                         {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
  std::vector<Framebuffer> pictures;
  for (const std::uint8_t key : keys) {
    machine.PushCheck([&] { pictures.push_back(machine.display.framebuffer); });
    machine.PushPause(1);  // the preview drops keys that come while it draws
    machine.PushKey(key);
  }
  machine.Run([](Platform& p) { PreviewMap(p, "C:\\MAPS\\TEST.MAP"); });
  return pictures;
}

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
  // The picture fills the text screen's width or reaches into its last row.
  const PictureSize size = PictureSizeOn(properties);
  ASSERT_TRUE(size.width == properties.pixelWidth ||
              size.height > (kTextRows - 1) * (properties.pixelHeight / c.rows))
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
