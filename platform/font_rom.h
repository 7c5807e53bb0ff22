// The video BIOS's 8x8 font.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace gk {

// 256 characters of 8 bytes, one byte per pixel row from the top,
// bit 7 = leftmost pixel: the video BIOS's 8x8 font.
using Font8x8 = std::array<std::uint8_t, 256 * 8>;

class FontRom {
 public:
  virtual ~FontRom() = default;
  // Fills the font. Where it cannot be had, returns false with a message
  // for the user in `problem`; the font is then blank.
  virtual bool Load8x8(Font8x8& font, std::string& problem) = 0;
};

}  // namespace gk
