// Graphics mode 12h: 640x480 in 16 colours on the display model.
#include "platform/graphics.h"

namespace gk {

Graphics::Graphics(VideoBios& bios, Display& display) : bios_(bios), display_(display) {}

void Graphics::Enter() {
  bios_.SetMode(VideoMode::Graphics640x480);
}
void Graphics::Leave() {
  bios_.SetMode(VideoMode::Text80x25);
}

// Raises the change count as well, so that renderers notice the emptied picture.
void Graphics::Clear() {
  Framebuffer& frame = display_.framebuffer;
  frame.pixels.fill(0);
  ++frame.clears;
  ++frame.changes;
}

void Graphics::SetColor(std::uint8_t colour) {
  // Keeps the pixel values within 0-15: colour 17 draws as 1.
  colour_ = colour & 0x0F;
}

void Graphics::Plot(int x, int y) {
  Framebuffer& frame = display_.framebuffer;
  // Without this test x = 640 in row 0 would give index 640, the first pixel of row 1.
  if (x < 0 || y < 0 || x >= Framebuffer::kWidth || y >= Framebuffer::kHeight) {
    ++frame.plotsOutside;
    return;
  }
  frame.pixels[static_cast<std::size_t>(y * Framebuffer::kWidth + x)] = colour_;
  ++frame.plots;
  ++frame.changes;
}

}  // namespace gk
