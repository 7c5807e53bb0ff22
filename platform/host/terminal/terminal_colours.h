// Text colours from the VGA DAC, and their forms for 256-colour and palette terminals.
#pragma once

#include <cstdint>

#include "platform/display.h"

namespace gk {

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The DAC register that text colour 0-15 shows (the attribute controller's
// palette of mode 3: 0,1,2,3,4,5,20,7,56..63).
int TextColourRegister(int colour);

// A DAC register's colour, its 6-bit components scaled to 8 bits, rounded.
Rgb DacColour(const Dac& dac, int reg);

// What text colour 0-15 looks like with the DAC as it is.
Rgb TextColour(const Dac& dac, int colour);

// The nearest colour of the xterm 256-colour cube and grey ramp (16-255; the
// first 16 are left out because terminals let users redefine them).
int NearestXterm256(Rgb colour);

// The terminal palette entry (ANSI order) that holds text colour 0-15, so that
// SGR 30-37/90-97 draw it: the PC order blue-green-cyan-red maps to ANSI
// red-green-yellow-blue order.
int AnsiIndexOfTextColour(int colour);

}  // namespace gk
