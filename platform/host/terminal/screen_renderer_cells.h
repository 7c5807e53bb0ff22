// A text cell as the renderer draws it: glyph, colours, blink.
#pragma once

#include <cstdint>

namespace gk {

// A colour as the terminal is told it: a text colour 0-15, or the terminal's
// own default colour (for cells outside the Mapper's screen).
inline constexpr std::uint8_t kTerminalDefaultColour = 16;

// One terminal cell as the renderer wants it to look.
struct ScreenCell {
  char32_t glyph = U' ';
  std::uint8_t foreground = kTerminalDefaultColour;
  std::uint8_t background = kTerminalDefaultColour;
  bool blink = false;
  // False for glyphs whose width terminals disagree on: the next cell is
  // then written after an absolute cursor move.
  bool widthAgreed = true;
};

}  // namespace gk
