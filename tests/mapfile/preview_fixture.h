// The map preview tests' machine: a map on C:, keys pressed after each drawing, pictures kept.
#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "mapfile/map_preview.h"
#include "platform/virtual/virtual_platform.h"
#include "tests/mapfile/map_fixture.h"

namespace gk::testing {

using Picture = std::vector<std::uint8_t>;
using Pixel = std::pair<int, int>;

inline Picture PictureOf(const Display& display) {
  return {display.framebuffer.pixels.begin(), display.framebuffer.pixels.end()};
}

inline std::uint8_t PixelOf(const Picture& picture, int x, int y) {
  return picture[static_cast<std::size_t>(y * Framebuffer::kWidth + x)];
}

// The lit pixels of a picture.
inline std::set<Pixel> LitPixels(const Picture& picture) {
  std::set<Pixel> lit;
  for (int y = 0; y < Framebuffer::kHeight; ++y) {
    for (int x = 0; x < Framebuffer::kWidth; ++x) {
      if (PixelOf(picture, x, y) != 0) lit.insert({x, y});
    }
  }
  return lit;
}

// A preview of one map. Each key is pressed once the preview waits after a
// drawing (the preview drops keys that arrive while it draws), and the
// picture shown before each key is kept.
class PreviewMachine {
 public:
  explicit PreviewMachine(const std::vector<std::uint8_t>& map) {
    WriteBytes(machine.HostPath("MAPS/TEST.MAP"), map);
  }

  // A character, or with `extended` the scan code of a key without one.
  void Press(std::uint8_t code, bool extended = false) {
    machine.PushCheck([this] {
      pictures.push_back(PictureOf(machine.display));
      clears.push_back(machine.display.framebuffer.clears);
      plots.push_back(machine.display.framebuffer.plots);
    });
    machine.PushPause(1);
    if (extended) {
      machine.PushExtended(code);
    } else {
      machine.PushKey(code);
    }
  }
  void Run(const std::string& path = "C:\\MAPS\\TEST.MAP") {
    machine.Run([&](Platform& p) { PreviewMap(p, path); });
  }

  VirtualPlatform machine;
  std::vector<Picture> pictures;
  std::vector<std::uint64_t> clears;
  std::vector<std::uint64_t> plots;
};

}  // namespace gk::testing
