// The graphics picture scaled to the pixels a terminal shows it in.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/display.h"

namespace gk {

// The framebuffer at the size a picture protocol shows it: colour indices
// 0-15, row by row.
struct ScaledPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;

  std::uint8_t At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

// The picture inside an area of pixels: the framebuffer enlarged by the
// largest whole factor that fits (at most six, whatever size a terminal
// claims), so that every one-pixel line stays one width; where not even
// 640x480 fits, the largest picture of its 4:3 aspect that does. 640x480
// when the area is unknown (0).
struct PictureSize {
  int width = 0;
  int height = 0;
};
PictureSize FitPicture(int areaWidth, int areaHeight);

// The framebuffer scaled to `size`. Enlarged, each pixel becomes a block;
// reduced, a pixel takes the most frequent lit colour (not 0) of its block,
// so that one-pixel lines of a wire-frame stay whole.
ScaledPicture ScalePicture(const Framebuffer& framebuffer, PictureSize size);

}  // namespace gk
