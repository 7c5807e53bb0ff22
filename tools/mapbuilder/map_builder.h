// Builds version-7 map files in memory, for the tests, the benchmarks and the demo game.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <utility>
#include <vector>

namespace gk::mapbuilder {

struct Point {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

// The fields of the three records as the engine keeps them; the builder
// fills the rest of each record with plain values of a fresh map.
struct Wall {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint16_t nextPoint = 0;
  std::int16_t neighbourWall = -1;
  std::int16_t neighbourSector = -1;
  std::uint16_t flags = 0;
};
struct Sector {
  std::int16_t firstWall = 0;
  std::int16_t wallCount = 0;
  std::int16_t lowTag = 0;
};
struct Sprite {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int16_t tile = 0;
  std::int16_t sector = 0;
  std::int16_t lowTag = 0;
  std::int16_t highTag = 0;
};

// A map being built. Sectors are closed loops of walls; walls that run along
// the same two points in opposite directions become the two sides of one
// wall when Join is called.
class MapBuilder {
 public:
  std::int32_t version = 7;
  std::int32_t startX = 0;
  std::int32_t startY = 0;
  std::int32_t startZ = 0;
  std::uint16_t startAngle = 0;
  std::int16_t startSector = 0;
  std::vector<Sector> sectors;
  std::vector<Wall> walls;
  std::vector<Sprite> sprites;

  // A sector bounded by the corners, in order; returns its index.
  int AddSector(std::initializer_list<Point> corners, std::int16_t lowTag = 0);
  int AddSector(const std::vector<Point>& corners, std::int16_t lowTag = 0);
  // A rectangle from (left, top) to (right, bottom), clockwise on screen.
  int AddRoom(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
              std::int16_t lowTag = 0);
  int AddSprite(std::int16_t tile, std::int32_t x, std::int32_t y, std::int16_t lowTag = 0,
                std::int16_t highTag = 0);
  // Links every pair of walls that share their two points, opposite ways.
  void Join();
  // Marks the walls of both sides between the two points as blocking.
  void Block(Point a, Point b);

  std::vector<std::uint8_t> Bytes() const;
  // Writes the bytes to a host file; false when it cannot be written.
  bool WriteTo(const std::filesystem::path& file) const;
};

// The header and three counts alone, as promised, without the records: for
// files whose counts point past their end.
std::vector<std::uint8_t> HeaderOnly(std::uint16_t sectors, std::uint16_t walls,
                                     std::uint16_t sprites);

}  // namespace gk::mapbuilder
