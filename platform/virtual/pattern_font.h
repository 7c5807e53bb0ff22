// A deterministic 8x8 font of patterns for the tests.
#pragma once

#include "platform/font_rom.h"

namespace gk {

// A deterministic 8x8 font made of patterns, so that tests do not depend
// on the host's fonts. Each character's rows differ from every other's.
class PatternFontRom : public FontRom {
 public:
  bool Load8x8(Font8x8& font, std::string& problem) override;
  // The row byte of a character in this font.
  static std::uint8_t Row(std::uint8_t code, int row);

  bool available = true;  // false: no font, with `problemText`
  std::string problemText = "no 8x8 font on this machine";
};

}  // namespace gk
