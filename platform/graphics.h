// Graphics mode 12h: 640x480 in 16 colours on the display model.
#pragma once

#include <cstdint>

#include "platform/display.h"
#include "platform/video_bios.h"

namespace gk {

// Graphics mode 12h: 640x480 in 16 colours, origin at the top left.
class Graphics {
 public:
  explicit Graphics(VideoBios& bios, Display& display);

  void Enter();  // mode 12h
  void Leave();  // back to the 80x25 text mode
  void Clear();  // every pixel colour 0
  void SetColor(std::uint8_t colour);
  // Plots in the drawing colour. Callers clip; a plot outside is counted.
  void Plot(int x, int y);

 private:
  VideoBios& bios_;
  Display& display_;
  std::uint8_t colour_ = 15;
};

}  // namespace gk
