// Text mode cells as the renderer draws them, glyph overrides included.
#pragma once

#include <cstdint>

#include "platform/display.h"
#include "platform/host/terminal/screen_renderer_cells.h"

namespace gk {

// The terminal cell for a text mode cell: its code page 437 glyph (or the
// stand-in for a glyph a program reshaped), the attribute's foreground in
// bits 0-3, background in bits 4-6 and blink in bit 7.
ScreenCell TextModeCell(const Display& display, std::uint8_t code, std::uint8_t attribute);

// The stand-in for a reshaped glyph. A shape with one lit pixel row r is a
// dash at height r, drawn with the horizontal line nearest to that height:
//   r 0 ▔ U+2594   r 1 ⎺ U+23BA   r 2 ⎻ U+23BB   r 3 ─ U+2500
//   r 4 ─ U+2500   r 5 ⎼ U+23BC   r 6 ⎽ U+23BD   r 7 ▁ U+2581
// An empty shape is a blank, a fully lit one a full block; any other shape
// keeps the original glyph.
char32_t ReshapedGlyph(const GlyphOverride& shape, std::uint8_t code);

}  // namespace gk
