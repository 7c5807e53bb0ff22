// Builds version-7 map files in memory: records laid out as the engine writes them.
#include "tools/mapbuilder/map_builder.h"

#include <fstream>
#include <map>
#include <tuple>

namespace gk::mapbuilder {

namespace {

// Appends numbers low byte first whatever the host's byte order: U32(8192) adds 00 20 00 00. It
// keeps a reference, so the vector must outlive the writer.
class ByteWriter {
 public:
  explicit ByteWriter(std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
  // The cast drops all but the low 8 bits, which lets U16 and U32 pass shifted values without
  // masking.
  void U8(std::uint32_t value) { bytes_.push_back(static_cast<std::uint8_t>(value)); }
  void U16(std::uint32_t value) {
    U8(value);
    U8(value >> 8);
  }
  void U32(std::uint32_t value) {
    U16(value);
    U16(value >> 16);
  }
  // Negative values wrap to their two's complement pattern, so -1 is written as FF FF.
  void I16(std::int32_t value) { U16(static_cast<std::uint32_t>(value)); }
  void I32(std::int32_t value) { U32(static_cast<std::uint32_t>(value)); }

 private:
  std::vector<std::uint8_t>& bytes_;
};

// Heights grow downwards: the floor has the greater z.
constexpr std::int32_t kFloorZ = 8192;
constexpr std::int32_t kCeilingZ = -8192;

// One sector record of 40 bytes. The fields have no names or separators in the file, so a change
// of width or order here shifts everything behind it.
void WriteSector(ByteWriter& out, const Sector& sector) {
  out.I16(sector.firstWall);
  out.I16(sector.wallCount);
  out.I32(kCeilingZ);
  out.I32(kFloorZ);
  out.U16(0);  // ceiling stat
  out.U16(0);  // floor stat
  out.U16(0);  // ceiling tile
  out.U16(0);  // ceiling slope
  out.U8(0);   // ceiling shade, palette, panning
  out.U8(0);
  out.U8(0);
  out.U8(0);
  out.U16(0);  // floor tile
  out.U16(0);  // floor slope
  out.U8(0);   // floor shade, palette, panning
  out.U8(0);
  out.U8(0);
  out.U8(0);
  out.U8(0);  // visibility
  out.U8(0);  // filler
  out.I16(sector.lowTag);
  out.U16(0);   // high tag
  out.I16(-1);  // extra
}

// One wall record of 32 bytes. Only the start point is stored; the wall's end is the start of the
// wall that nextPoint names.
void WriteWall(ByteWriter& out, const Wall& wall) {
  out.I32(wall.x);
  out.I32(wall.y);
  out.U16(wall.nextPoint);
  out.I16(wall.neighbourWall);
  out.I16(wall.neighbourSector);
  out.U16(wall.flags);
  out.U16(0);  // tile
  out.U16(0);  // overlay tile
  out.U8(0);   // shade, palette
  out.U8(0);
  out.U8(8);  // repeats
  out.U8(8);
  out.U8(0);  // panning
  out.U8(0);
  out.U16(0);   // low tag
  out.U16(0);   // high tag
  out.I16(-1);  // extra
}

// One sprite record of 44 bytes, placed at floor height.
void WriteSprite(ByteWriter& out, const Sprite& sprite) {
  out.I32(sprite.x);
  out.I32(sprite.y);
  out.I32(kFloorZ);
  out.U16(0);  // stat
  out.I16(sprite.tile);
  out.U8(0);  // shade, palette, clip distance, filler
  out.U8(0);
  out.U8(32);
  out.U8(0);
  out.U8(64);  // repeats
  out.U8(64);
  out.U8(0);  // offsets
  out.U8(0);
  out.I16(sprite.sector);
  out.U16(0);   // status
  out.U16(0);   // angle
  out.I16(-1);  // owner
  out.U16(0);   // velocities
  out.U16(0);
  out.U16(0);
  out.I16(sprite.lowTag);
  out.I16(sprite.highTag);
  out.I16(-1);  // extra
}

}  // namespace

int MapBuilder::AddSector(std::initializer_list<Point> corners, std::int16_t lowTag) {
  // The explicit vector selects the other overload; passing the list on as it is would call this
  // one again.
  return AddSector(std::vector<Point>(corners), lowTag);
}

// Appends the corners as a closed loop of walls behind those already there and returns the
// sector's index. Corners must run the same way round as in the other sectors, or Join finds no
// partner for the shared sides.
int MapBuilder::AddSector(const std::vector<Point>& corners, std::int16_t lowTag) {
  const auto first = static_cast<std::int16_t>(walls.size());
  const auto count = static_cast<std::int16_t>(corners.size());
  for (std::size_t i = 0; i < corners.size(); ++i) {
    Wall wall;
    wall.x = corners[i].x;
    wall.y = corners[i].y;
    // The last wall leads back to the first: with 6 walls present, four corners get the next
    // points 7, 8, 9 and 6.
    wall.nextPoint = static_cast<std::uint16_t>(first + (i + 1) % corners.size());
    walls.push_back(wall);
  }
  sectors.push_back({first, count, lowTag});
  return static_cast<int>(sectors.size()) - 1;
}

// Needs left < right and top < bottom; swapping one pair would reverse the direction of the loop.
int MapBuilder::AddRoom(std::int32_t left, std::int32_t top, std::int32_t right,
                        std::int32_t bottom, std::int16_t lowTag) {
  return AddSector({{left, top}, {right, top}, {right, bottom}, {left, bottom}}, lowTag);
}

// The sprite's sector is not worked out from its position; it keeps the default of Sprite.
int MapBuilder::AddSprite(std::int16_t tile, std::int32_t x, std::int32_t y, std::int16_t lowTag,
                          std::int16_t highTag) {
  Sprite sprite;
  sprite.x = x;
  sprite.y = y;
  sprite.tile = tile;
  sprite.lowTag = lowTag;
  sprite.highTag = highTag;
  sprites.push_back(sprite);
  return static_cast<int>(sprites.size()) - 1;
}

// Connects sectors along shared sides by looking for a wall with the same two ends in reverse
// order. In ArenaMap, wall 2 runs from (2048, 768) to (2048, 1280) and wall 9 of the doorway runs
// back, so they become each other's neighbours. Call it after the last sector is added; sides that
// overlap only in part are not matched.
void MapBuilder::Join() {
  using Key = std::tuple<std::int32_t, std::int32_t, std::int32_t, std::int32_t>;
  std::map<Key, std::size_t> byEnds;
  std::vector<std::int16_t> sectorOf(walls.size(), -1);
  for (std::size_t s = 0; s < sectors.size(); ++s) {
    for (int i = 0; i < sectors[s].wallCount; ++i) {
      sectorOf[static_cast<std::size_t>(sectors[s].firstWall + i)] = static_cast<std::int16_t>(s);
    }
  }
  // All walls are entered before any is looked up, as a partner may have a higher index. Of two
  // walls with the same start and end, the later one replaces the earlier.
  for (std::size_t i = 0; i < walls.size(); ++i) {
    const Wall& end = walls[walls[i].nextPoint];
    byEnds[{walls[i].x, walls[i].y, end.x, end.y}] = i;
  }
  for (std::size_t i = 0; i < walls.size(); ++i) {
    const Wall& end = walls[walls[i].nextPoint];
    const auto other = byEnds.find({end.x, end.y, walls[i].x, walls[i].y});
    // An outer wall has no partner and keeps the neighbour values it already has.
    if (other == byEnds.end()) continue;
    walls[i].neighbourWall = static_cast<std::int16_t>(other->second);
    walls[i].neighbourSector = sectorOf[other->second];
  }
}

// Tests both directions because a shared side is stored as two walls, one for each sector. The
// ends must match a wall exactly; otherwise nothing is flagged and no error is reported.
void MapBuilder::Block(Point a, Point b) {
  for (Wall& wall : walls) {
    const Wall& end = walls[wall.nextPoint];
    const bool forward = wall.x == a.x && wall.y == a.y && end.x == b.x && end.y == b.y;
    const bool backward = wall.x == b.x && wall.y == b.y && end.x == a.x && end.y == a.y;
    if (forward || backward) wall.flags |= 0x01;
  }
}

// A 20-byte header, then sectors, walls and sprites, each group behind its 16-bit count. The size
// is 26 + 40 a sector + 32 a wall + 44 a sprite: TowerMap, with 1, 8 and 4 of them, gives 498
// bytes.
std::vector<std::uint8_t> MapBuilder::Bytes() const {
  std::vector<std::uint8_t> bytes;
  ByteWriter out(bytes);
  out.I32(version);
  out.I32(startX);
  out.I32(startY);
  out.I32(startZ);
  out.U16(startAngle);
  out.I16(startSector);
  out.U16(static_cast<std::uint32_t>(sectors.size()));
  for (const Sector& sector : sectors) WriteSector(out, sector);
  out.U16(static_cast<std::uint32_t>(walls.size()));
  for (const Wall& wall : walls) WriteWall(out, wall);
  out.U16(static_cast<std::uint32_t>(sprites.size()));
  for (const Sprite& sprite : sprites) WriteSprite(out, sprite);
  return bytes;
}

// Replaces an existing file. A file that cannot be opened also ends in false, since the stream
// stays failed through the write.
bool MapBuilder::WriteTo(const std::filesystem::path& file) const {
  const std::vector<std::uint8_t> bytes = Bytes();
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // Flushed before the test, so that an error in writing the buffered bytes is still reported.
  return static_cast<bool>(out.flush());
}

// 26 bytes: the header and the three counts with no records between them, so counts above zero
// announce records that do not follow.
std::vector<std::uint8_t> HeaderOnly(std::uint16_t sectors, std::uint16_t walls,
                                     std::uint16_t sprites) {
  std::vector<std::uint8_t> bytes;
  ByteWriter out(bytes);
  out.I32(7);
  for (int i = 0; i < 3; ++i) out.I32(0);
  out.U16(0);
  out.I16(-1);
  out.U16(sectors);
  out.U16(walls);
  out.U16(sprites);
  return bytes;
}

}  // namespace gk::mapbuilder
