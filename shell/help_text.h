#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/platform.h"

namespace gk {

// One line of the key help: written at (column, row), then the columns
// firstPainted to lastPainted take the attribute.
struct HelpLine {
  int row;
  int column;
  std::string_view text;
  int firstPainted;
  int lastPainted;
  std::uint8_t attribute;
};

inline constexpr std::uint8_t kHelpTextAttribute = 0x0A;  // light green on black
inline constexpr std::uint8_t kHelpHeadingAttribute = 0x0F;
inline constexpr std::uint8_t kHelpKeyAttribute = 0x0C;

extern const std::array<HelpLine, 43> kHelpLines;

// Clears the 50-line screen and draws the title, the credit line and the
// key help of the main menu, the usermap screen and the map preview.
void DrawHelpText(Platform& platform);

}  // namespace gk
