// The video BIOS and the VGA character generator, on the display model.
#include "platform/video_bios.h"

namespace gk {

// Writes mode, cursor and glyph changes straight into the shared display model, and loads the 8x8
// font on first use; a mode set drops loaded glyphs, so LoadGlyph must come after it.
VideoBios::VideoBios(Display& display, FontRom& fonts) : display_(display), fonts_(fonts) {}

void VideoBios::SetMode(VideoMode mode) {
  display_.mode = mode;
  ++display_.modeSets;
  display_.keepInView = KeepInView{};
  display_.text.rows = mode == VideoMode::Text80x50 ? 50 : 25;
  for (std::size_t i = 0; i < display_.text.bytes.size(); i += 2) {
    display_.text.bytes[i] = ' ';
    display_.text.bytes[i + 1] = 0x07;
  }
  display_.cursor = Cursor{};
  display_.glyphs.fill(GlyphOverride{});
  display_.framebuffer.pixels.fill(0);
  // The terminal session's snapshot of the display holds this count, not the pixels.
  ++display_.framebuffer.changes;
  LoadDefaultPalette(display_.dac);
}

void VideoBios::SetCursorShape(std::uint8_t startLine, std::uint8_t endLine) {
  display_.cursor.startLine = startLine;
  display_.cursor.endLine = endLine;
}

bool VideoBios::FontAvailable(std::string& problem) {
  // Makes sure the load has been tried, as it sets both members read below.
  Font8x8Shapes();
  problem = fontProblem_;
  return fontOk_;
}

const Font8x8& VideoBios::Font8x8Shapes() {
  if (!fontLoaded_) {
    fontOk_ = fonts_.Load8x8(font_, fontProblem_);
    if (!fontOk_) font_.fill(0);
    // Set after a failure too, so the blank font is kept and the load is not retried.
    fontLoaded_ = true;
  }
  return font_;
}

void VideoBios::LoadGlyph(std::uint8_t code, const std::array<std::uint8_t, 8>& rows) {
  display_.glyphs[code] = GlyphOverride{true, rows};
}

}  // namespace gk
