// A deterministic 8x8 font of patterns for the tests.
#include "platform/virtual/pattern_font.h"

namespace gk {

// Row 0 holds the code itself and the other rows mix it with the row number,
// so that every character and every row can be told apart.
std::uint8_t PatternFontRom::Row(std::uint8_t code, int row) {
  if (row == 0) return code;
  return static_cast<std::uint8_t>((code * 37 + row * 101) ^ (row << 4));
}

bool PatternFontRom::Load8x8(Font8x8& font, std::string& problem) {
  if (!available) {
    font.fill(0);
    problem = problemText;
    return false;
  }
  for (int code = 0; code < 256; ++code) {
    for (int row = 0; row < 8; ++row) {
      font[static_cast<std::size_t>(code * 8 + row)] = Row(static_cast<std::uint8_t>(code), row);
    }
  }
  problem.clear();
  return true;
}

}  // namespace gk
