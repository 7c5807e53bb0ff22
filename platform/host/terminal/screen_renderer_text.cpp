// Text mode cells as the renderer draws them, glyph overrides included.
#include "platform/host/terminal/screen_renderer_text.h"

#include <algorithm>
#include <array>

#include "platform/host/terminal/cp437.h"

namespace gk {
namespace {

// Turns a character code and attribute byte into a terminal cell. TextModeCell looks up the code's
// glyph override: an active one goes through ReshapedGlyph, which judges the shape by its lit
// pixel rows, and the rest go through the code page 437 table.
constexpr std::array<char32_t, 8> kDashAtRow{U'\u2594', U'\u23BA', U'\u23BB', U'\u2500',
                                             U'\u2500', U'\u23BC', U'\u23BD', U'\u2581'};

}  // namespace

char32_t ReshapedGlyph(const GlyphOverride& shape, std::uint8_t code) {
  const auto& rows = shape.rows;
  // A row counts as lit when any of its bits is set, so a single dot in one row is already drawn
  // as a full dash.
  const auto litRows = std::count_if(rows.begin(), rows.end(), [](std::uint8_t r) { return r; });
  if (litRows == 0) return U' ';
  if (litRows == 1) {
    const auto lit = std::find_if(rows.begin(), rows.end(), [](std::uint8_t r) { return r; });
    return kDashAtRow[static_cast<std::size_t>(lit - rows.begin())];
  }
  if (std::all_of(rows.begin(), rows.end(), [](std::uint8_t r) { return r == 0xFF; })) {
    return U'\u2588';
  }
  return Cp437ToUnicode(code);
}

ScreenCell TextModeCell(const Display& display, std::uint8_t code, std::uint8_t attribute) {
  ScreenCell cell;
  cell.foreground = attribute & 0x0F;
  // Bit 7 is blink, which leaves backgrounds 0-7: attribute 0x9E is foreground 14 on background 1,
  // blinking.
  cell.background = (attribute >> 4) & 0x07;
  cell.blink = (attribute & 0x80) != 0;
  const GlyphOverride& shape = display.glyphs[code];
  if (shape.active) {
    cell.glyph = ReshapedGlyph(shape, code);
    // The stand-ins are all East Asian ambiguous or rarely drawn glyphs.
    cell.widthAgreed = cell.glyph == U' ';
  } else {
    cell.glyph = Cp437ToUnicode(code);
    cell.widthAgreed = Cp437WidthAgreed(code);
  }
  return cell;
}

}  // namespace gk
