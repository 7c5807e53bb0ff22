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

}  // namespace gk::test
