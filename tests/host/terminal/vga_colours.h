// The text colours of the VGA with its default palette, as a terminal shows them.
#pragma once

#include <array>

#include "platform/host/terminal/terminal_colours.h"

namespace gk::test {

// The 16 text colours of mode 3 with its default DAC content.
inline constexpr std::array<Rgb, 16> kVgaColours{{
    {0, 0, 0},
    {0, 0, 170},
    {0, 170, 0},
    {0, 170, 170},
    {170, 0, 0},
    {170, 0, 170},
    {170, 85, 0},
    {170, 170, 170},
    {85, 85, 85},
    {85, 85, 255},
    {85, 255, 85},
    {85, 255, 255},
    {255, 85, 85},
    {255, 85, 255},
    {255, 255, 85},
    {255, 255, 255},
}};

// The same colours by their names.
namespace vga {
inline constexpr Rgb kBlack = kVgaColours[0], kBlue = kVgaColours[1], kGreen = kVgaColours[2],
                     kCyan = kVgaColours[3], kRed = kVgaColours[4], kMagenta = kVgaColours[5],
                     kBrown = kVgaColours[6], kLightGrey = kVgaColours[7],
                     kDarkGrey = kVgaColours[8], kLightBlue = kVgaColours[9],
                     kLightGreen = kVgaColours[10], kLightCyan = kVgaColours[11],
                     kLightRed = kVgaColours[12], kLightMagenta = kVgaColours[13],
                     kYellow = kVgaColours[14], kWhite = kVgaColours[15];
}  // namespace vga

}  // namespace gk::test
