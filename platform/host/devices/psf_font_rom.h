// The video BIOS's 8x8 font, taken from a Linux console font.
#pragma once

#include <cstdint>
#include <string>

#include "platform/font_rom.h"

namespace gk {

// The video BIOS's 8x8 font, taken from a Linux console font: each code
// page 437 character gets the glyph its Unicode character has there.
// Characters the font lacks stay blank.
class PsfFontRom : public FontRom {
 public:
  // Which Unicode character a code page 437 code shows.
  using CodePageToUnicode = char32_t (*)(std::uint8_t code);

  static constexpr const char* kDefaultPath = "/usr/share/consolefonts/Uni2-VGA8.psf.gz";

  explicit PsfFontRom(CodePageToUnicode codePage, std::string path = kDefaultPath);

  bool Load8x8(Font8x8& font, std::string& problem) override;

 private:
  CodePageToUnicode codePage_;
  std::string path_;
};

}  // namespace gk
