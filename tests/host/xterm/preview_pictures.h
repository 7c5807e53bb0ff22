// The map preview on the virtual platform and a terminal window compared with it.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "mapfile/map_preview.h"
#include "platform/host/terminal/screen_renderer.h"
#include "platform/host/terminal/screen_renderer_scaled_picture.h"
#include "platform/virtual/virtual_platform.h"
#include "tests/host/terminal/vga_colours.h"
#include "tests/support/host_files.h"
#include "tests/support/x_terminal.h"
#include "tools/mapbuilder/map_builder.h"

namespace gk::test {

// Sixel colours travel in percent: 0xAA goes as 67 % and comes back as 170
// or 171, 0x55 as 33 % and 84. Kitty takes the bytes as they are. Pixel
// positions need no slack: the renderer scales the picture itself and both
// terminals show its pixels one to one.
constexpr int kColourSlack = 2;

// The palette index of a window pixel, or -1 where it is none of the 16.
inline int PaletteIndex(Rgb rgb) {
  const auto near = [](int got, int want) { return std::abs(got - want) <= kColourSlack; };
  for (int index = 0; index < 16; ++index) {
    const Rgb colour = kVgaColours[static_cast<std::size_t>(index)];
    if (near(rgb.red, colour.red) && near(rgb.green, colour.green) && near(rgb.blue, colour.blue)) {
      return index;
    }
  }
  return -1;
}

inline bool Near(Rgb got, Rgb want) {
  return PaletteIndex(got) >= 0 && PaletteIndex(got) == PaletteIndex(want);
}

// The window against the framebuffer as the renderer scales and places it
// for the terminal's cells (the window's pixels over its cells; kitty's
// window can be a pixel larger): black around the picture, over the whole
// text area.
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
inline Difference Compare(const RgbImage& window, const Framebuffer& framebuffer,
                          const TerminalProperties& terminal) {
  const PicturePlacement placement = PlacePicture(terminal);
  const ScaledPicture picture = ScalePicture(framebuffer, placement.size);
  const int left = (placement.column - 1) * (terminal.pixelWidth / terminal.columns);
  const int top = (placement.row - 1) * (terminal.pixelHeight / terminal.rows);
  const int width = std::min(window.width, terminal.pixelWidth);
  const int height = std::min(window.height, terminal.pixelHeight);
  Difference difference;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const bool inside =
          x >= left && x < left + picture.width && y >= top && y < top + picture.height;
      const int want = inside ? picture.At(x - left, y - top) : 0;
      const Rgb got = window.At(x, y);
      if (PaletteIndex(got) == want) continue;
      if (difference.pixels++ == 0) difference = {1, window.width, window.height, x, y, want, got};
    }
  }
  return difference;
}

// The framebuffer each time the preview waits for one of the keys, on the
// virtual platform.
inline std::vector<Framebuffer> VirtualPreview(const mapbuilder::MapBuilder& map,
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

}  // namespace gk::test
