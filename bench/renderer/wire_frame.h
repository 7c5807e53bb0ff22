// A map preview's wire-frame drawn into the framebuffer, for the picture benchmarks.
#pragma once

#include <algorithm>
#include <cstdlib>

#include "platform/display.h"

namespace gk::bench {

inline void PlotLine(Framebuffer& framebuffer, int x1, int y1, int x2, int y2,
                     std::uint8_t colour) {
  const int steps = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
  for (int step = 0; step <= steps; ++step) {
    const int x = steps == 0 ? x1 : x1 + (x2 - x1) * step / steps;
    const int y = steps == 0 ? y1 : y1 + (y2 - y1) * step / steps;
    framebuffer.pixels[static_cast<std::size_t>(y * Framebuffer::kWidth + x)] = colour;
  }
}

// Rooms of four one-pixel walls in the preview's colours on black (100 rooms
// are 400 walls), and the start marker in the middle.
inline Display WireFrame(int rooms = 100) {
  Display display;
  LoadDefaultPalette(display.dac);
  display.mode = VideoMode::Graphics640x480;
  display.cursor.startLine = 0x20;
  const std::uint8_t colours[] = {15, 12, 13};
  unsigned seed = 1;
  const auto next = [&seed](int range) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) % static_cast<unsigned>(range));
  };
  for (int room = 0; room < rooms; ++room) {
    const int x = 20 + next(560), y = 20 + next(400), w = 10 + next(50), h = 10 + next(50);
    const std::uint8_t colour = colours[room % 3];
    PlotLine(display.framebuffer, x, y, x + w, y, colour);
    PlotLine(display.framebuffer, x + w, y, x + w, y + h, colour);
    PlotLine(display.framebuffer, x + w, y + h, x, y + h, colour);
    PlotLine(display.framebuffer, x, y + h, x, y, colour);
  }
  for (int y = 238; y <= 242; ++y) PlotLine(display.framebuffer, 318, y, 322, y, 2);
  PlotLine(display.framebuffer, 320, 240, 323, 240, 10);
  ++display.framebuffer.changes;
  return display;
}

}  // namespace gk::bench
