// The video BIOS and the VGA character generator, on the display model.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/display.h"
#include "platform/font_rom.h"

namespace gk {

// The video BIOS and the VGA character generator, on the display model.
class VideoBios {
 public:
  VideoBios(Display& display, FontRom& fonts);

  // Selecting a text mode clears the screen, homes and shows the cursor,
  // reloads the default palette and the normal character shapes.
  void SetMode(VideoMode mode);
  // int 10h function 01h: CH = start line (20h hides), CL = end line.
  void SetCursorShape(std::uint8_t startLine, std::uint8_t endLine);
  // The BIOS 8x8 font (int 10h, AX = 1130h, BH = 03h). Blank where the
  // platform has none; `problem` then says why.
  const Font8x8& Font8x8Shapes();
  bool FontAvailable(std::string& problem);
  // Loads a new shape for a character code into the character generator.
  void LoadGlyph(std::uint8_t code, const std::array<std::uint8_t, 8>& rows);

 private:
  Display& display_;
  FontRom& fonts_;
  Font8x8 font_{};
  bool fontLoaded_ = false;
  bool fontOk_ = false;
  std::string fontProblem_;
};

}  // namespace gk
