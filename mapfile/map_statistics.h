// The map statistics: counting a map's objects and the screen that shows them.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/platform.h"

namespace gk {

// The rows of the object table: weapons, ammunition, items, creatures.
inline constexpr int kObjectRows = 38;

// What a map holds. The 8-bit counts wrap past 255.
struct MapStatistics {
  std::uint16_t sectorCount = 0;
  std::uint16_t wallCount = 0;
  std::uint16_t spriteCount = 0;
  std::uint8_t secretCount = 0;
  std::uint8_t cooperativeStarts = 0;
  std::uint8_t deathmatchStarts = 0;
  std::array<std::uint8_t, kObjectRows> objectCounts{};  // in the table's order
};

// Counts the sectors, walls and sprites of the map, its secret sectors,
// its player starts of both kinds and the objects of every table row. Draws
// nothing and waits for nothing.
MapStatistics CountMapObjects(Platform& platform, std::string_view path);

// Counts, draws the statistics screen over the 80x25 screen the caller has
// cleared, and waits for one key; the caller redraws its own screen.
void ShowMapStatistics(Platform& platform, std::string_view path);

}  // namespace gk
