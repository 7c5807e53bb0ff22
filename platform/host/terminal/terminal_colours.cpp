// Text colours from the VGA DAC, and their forms for 256-colour and palette terminals.
#include "platform/host/terminal/terminal_colours.h"

#include <array>

namespace gk {
namespace {

// Converts text colours to RGB through the DAC, and RGB to the nearest xterm index. TextColour
// goes from colour number to DAC register to 8-bit components; NearestXterm256 then compares the
// best cube colour with the best grey. AnsiIndexOfTextColour stands apart and only reorders
// indices.
constexpr std::array<int, 16> kTextColourRegisters{0,  1,  2,  3,  4,  5,  20, 7,
                                                   56, 57, 58, 59, 60, 61, 62, 63};

// The channel levels of the xterm 6x6x6 colour cube.
constexpr std::array<int, 6> kCubeLevels{0, 95, 135, 175, 215, 255};

int NearestCubeStep(int value) {
  int best = 0;
  for (int step = 1; step < 6; ++step) {
    const int distance = value - kCubeLevels[step];
    const int bestDistance = value - kCubeLevels[best];
    // The strict comparison keeps the lower step on a tie: 115 lies 20 from both 95 and 135 and
    // gives 95.
    if (distance * distance < bestDistance * bestDistance) best = step;
  }
  return best;
}

int SquaredDistance(Rgb a, int red, int green, int blue) {
  const int dr = a.red - red;
  const int dg = a.green - green;
  const int db = a.blue - blue;
  return dr * dr + dg * dg + db * db;
}

}  // namespace

int TextColourRegister(int colour) {
  return kTextColourRegisters[colour & 15];
}

Rgb DacColour(const Dac& dac, int reg) {
  const auto scaled = [&dac, reg](int component) {
    const int value = dac.entries[static_cast<std::size_t>((reg & 0xFF) * 3 + component)] & 0x3F;
    // Adding 31, half of 63, rounds the division: 42 becomes 170 and 63 becomes 255.
    return static_cast<std::uint8_t>((value * 255 + 31) / 63);
  };
  return {scaled(0), scaled(1), scaled(2)};
}

Rgb TextColour(const Dac& dac, int colour) {
  return DacColour(dac, TextColourRegister(colour));
}

int NearestXterm256(Rgb colour) {
  const int r = NearestCubeStep(colour.red);
  const int g = NearestCubeStep(colour.green);
  const int b = NearestCubeStep(colour.blue);
  const int cubeDistance = SquaredDistance(colour, kCubeLevels[r], kCubeLevels[g], kCubeLevels[b]);

  // The grey ramp 232-255 runs from 8 to 238 in steps of 10.
  const int average = (colour.red + colour.green + colour.blue) / 3;
  // The 5 rounds to the nearest step: an average of 100 gives step 9, level 98.
  const int grey = average < 8 ? 0 : (average > 238 ? 23 : (average - 8 + 5) / 10);
  const int level = 8 + grey * 10;
  const int greyDistance = SquaredDistance(colour, level, level, level);

  // A tie goes to the cube. For 128,128,128 the cube's 135 is 147 away and grey 128 is exact, so
  // the result is 244.
  if (greyDistance < cubeDistance) return 232 + grey;
  return 16 + r * 36 + g * 6 + b;
}

int AnsiIndexOfTextColour(int colour) {
  // The order swaps bits 0 and 2, red and blue, while bit 3 for brightness is kept: 1 becomes 4
  // and 9 becomes 12.
  constexpr std::array<int, 8> kAnsiOrder{0, 4, 2, 6, 1, 5, 3, 7};
  return kAnsiOrder[colour & 7] + (colour & 8);
}

}  // namespace gk
