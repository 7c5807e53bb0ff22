// The generated maps of the demo game: halls with doorways, a grid of cells, a tower, a corridor.
#include "tools/mapbuilder/demo_maps.h"

#include <cmath>
#include <numbers>

namespace gk::mapbuilder {

namespace {

// The side of one room of the grid maps.
constexpr std::int32_t kCell = 1024;

// Tile numbers of the game's objects.
constexpr std::int16_t kPlayerStart = 3845;
constexpr std::int16_t kRespawn = 9;
// Unlike the tile numbers above, this goes into a sector's low tag; 32767 is the largest value
// that 16-bit field holds.
constexpr std::int16_t kSecret = 32767;

MapBuilder TowerMap() {
  MapBuilder map;
  std::vector<Point> corners;
  for (int i = 0; i < 8; ++i) {
    // Odd multiples of 22.5 degrees give the octagon sides parallel to the axes: i = 0 rounds to
    // (5988, 4880). As y grows downward, the corners run clockwise on screen, as in the other
    // maps.
    const double angle = (i * 2 + 1) * std::numbers::pi / 8;
    corners.push_back({static_cast<std::int32_t>(std::lround(4096 + 2048 * std::cos(angle))),
                       static_cast<std::int32_t>(std::lround(4096 + 2048 * std::sin(angle)))});
  }
  map.AddSector(corners);
  map.startX = 4096;
  map.startY = 4096;
  map.startAngle = 1536;  // up
  map.AddSprite(kPlayerStart, 3584, 4096, 0);
  map.AddSprite(kPlayerStart, 4608, 4096, 1);
  map.AddSprite(4352, 4096, 3584);  // a sentinel at the top
  map.AddSprite(26, 4096, 4608);
  return map;
}

// A corridor of four sectors in a row.
MapBuilder HallMap() {
  MapBuilder map;
  // Neighbouring rooms repeat the same two border points, (2048, 0) and (2048, 512) for the first
  // pair, so that Join can link them.
  for (int i = 0; i < 4; ++i) map.AddRoom(i * 2048, 0, (i + 1) * 2048, 512, i == 3 ? kSecret : 0);
  map.Join();
  map.startX = 256;
  map.startY = 256;
  map.AddSprite(kPlayerStart, 512, 256, 1);
  map.AddSprite(5120, 6144, 256);
  map.AddSprite(61, 7680, 256);
  return map;
}

MapBuilder CisternMap() {
  MapBuilder map = GridMap(4, 3);
  map.startX = 512;
  map.startY = 512;
  map.startAngle = 0;
  // Each side of a cell is two walls of 512 units, so this blocks the upper half of the passage
  // between sectors 4 and 5 only.
  map.Block({1024, 1024}, {1024, 1536});
  map.Block({2048, 2048}, {2560, 2048});
  // Sectors are numbered row by row: 2 * 4 + 3 = 11 is the bottom right cell, with its centre at
  // (3584, 2560). Another grid size needs another index.
  map.sectors[11].lowTag = kSecret;
  for (int i = 0; i < 4; ++i) map.AddSprite(kPlayerStart, 512 + i * 1024, 512, 0);
  map.AddSprite(kRespawn, 1536, 1536, 0, 49);
  map.AddSprite(kRespawn, 2560, 1536, 0, 4649);
  for (int i = 0; i < 5; ++i) map.AddSprite(static_cast<std::int16_t>(5376 + i % 2), 3584, 2560);
  map.AddSprite(5595, 3584, 2560);
  return map;
}

}  // namespace

// A hall's side is split at the corners of its doorway, because Join pairs walls by their two
// points: the first hall's wall from (2048, 768) to (2048, 1280) meets the doorway's last wall,
// which runs back.
MapBuilder ArenaMap() {
  MapBuilder map;
  map.AddSector({{0, 0}, {2048, 0}, {2048, 768}, {2048, 1280}, {2048, 2048}, {0, 2048}});
  map.AddSector({{2048, 768}, {2304, 768}, {2304, 1280}, {2048, 1280}});  // doorway
  map.AddSector({{2304, 0},
                 {4352, 0},
                 {4352, 2048},
                 {3584, 2048},
                 {3072, 2048},
                 {2304, 2048},
                 {2304, 1280},
                 {2304, 768}});
  map.AddSector({{3072, 2048}, {3584, 2048}, {3584, 2304}, {3072, 2304}});  // doorway
  map.AddSector(
      {{2560, 2304}, {3072, 2304}, {3584, 2304}, {4096, 2304}, {4096, 3584}, {2560, 3584}},
      kSecret);
  map.Join();
  map.Block({3072, 2304}, {3584, 2304});  // the vault's grate
  map.startX = 1024;
  map.startY = 1024;
  map.startAngle = 256;
  for (const Point p : {Point{512, 512}, Point{1536, 1536}, Point{3328, 1024}}) {
    map.AddSprite(kPlayerStart, p.x, p.y, 0);
  }
  map.AddSprite(kPlayerStart, 512, 1536, 1);
  map.AddSprite(kPlayerStart, 3840, 512, 1);
  map.AddSprite(21, 1024, 256);
  map.AddSprite(22, 3328, 256);
  map.AddSprite(40, 1024, 1792);
  map.AddSprite(40, 1280, 1792);
  map.AddSprite(51, 2176, 1024);
  map.AddSprite(53, 4096, 1792);
  for (int i = 0; i < 3; ++i) map.AddSprite(4916, 2816 + i * 256, 1536);
  map.AddSprite(4945, 3840, 1024);
  map.AddSprite(4946, 3840, 1280);
  map.AddSprite(kRespawn, 1536, 512, 0, 21);
  map.AddSprite(5595, 3328, 3072);  // in the vault
  return map;
}

// Every cell runs clockwise, so neighbours pass their common half sides in opposite directions, as
// Join requires. CisternMap relies on the row-by-row order.
MapBuilder GridRooms(int columns, int rows) {
  constexpr std::int32_t kHalf = kCell / 2;
  MapBuilder map;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const std::int32_t x = column * kCell;
      const std::int32_t y = row * kCell;
      map.AddSector({{x, y},
                     {x + kHalf, y},
                     {x + kCell, y},
                     {x + kCell, y + kHalf},
                     {x + kCell, y + kCell},
                     {x + kHalf, y + kCell},
                     {x, y + kCell},
                     {x, y + kHalf}});
    }
  }
  return map;
}

MapBuilder GridMap(int columns, int rows) {
  MapBuilder map = GridRooms(columns, rows);
  map.Join();
  // The centre of the first cell. startSector begins at 0 and no map here changes it, so a start
  // in another sector must set it too.
  map.startX = kCell / 2;
  map.startY = kCell / 2;
  return map;
}

std::vector<DemoMap> DemoMaps() {
  std::vector<DemoMap> maps;
  maps.push_back({"ARENA.MAP", "ARENA", "Three halls and a grated vault", false, ArenaMap()});
  maps.push_back({"CISTERN.MAP", "CISTERN", "Flooded cellars under the keep", false, CisternMap()});
  maps.push_back({"TOWER.MAP", "TOWER", "One round room (read-only)", true, TowerMap()});
  maps.push_back({"WARREN.MAP", "WARREN", "1024 cells: as many sectors as the engine takes", false,
                  GridMap(32, 32)});
  // The description is keyed by the short name: six letters without the blanks, upper-cased, then
  // ~1. Change it along with the host name.
  maps.push_back({"The Long Hall of Echoes.map", "THELON~1", "A corridor with a long host name",
                  false, HallMap()});
  return maps;
}

}  // namespace gk::mapbuilder
