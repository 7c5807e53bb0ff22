#pragma once

#include <array>
#include <cstdint>

namespace gk {

// Pixel heights of the help banner's wave: entry i is
// 300 + 15 sin(2 pi i / 255), rounded, so entries 0 and 255 are both 300.
using SineTable = std::array<std::uint16_t, 256>;

SineTable ComputeSineTable();

}  // namespace gk
