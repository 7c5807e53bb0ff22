// The map file layout that the Mapper reads, the validation rule and the empty map.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/platform.h"

namespace gk {

// Build MAP version 7, little-endian, as far as the Mapper reads it. Every
// position below is a byte offset from the start of the file; tables follow
// one another: header, S sectors, W (2 bytes), W walls, P (2 bytes), P sprites.
namespace map_layout {
inline constexpr std::int32_t kVersion = 7;
inline constexpr std::uint32_t kHeaderSize = 22;
inline constexpr std::uint32_t kSectorSize = 40;
inline constexpr std::uint32_t kWallSize = 32;
inline constexpr std::uint32_t kSpriteSize = 44;
// The smallest map: a header and three zero counts.
inline constexpr std::uint32_t kEmptyMapSize = 26;

// Fields of the header.
inline constexpr std::uint32_t kStartX = 4;
inline constexpr std::uint32_t kStartAngle = 16;
inline constexpr std::uint32_t kSectorCount = 20;
// Fields within a record.
inline constexpr std::uint32_t kSectorLowTag = 34;
inline constexpr std::uint32_t kSpriteTile = 14;
inline constexpr std::uint32_t kSpriteLowTag = 38;
inline constexpr std::uint32_t kSpriteHighTag = 40;
// The wall fields the preview reads: point, next point, neighbour, flags.
inline constexpr std::uint32_t kWallReadSize = 16;
inline constexpr std::uint32_t kWallPointSize = 8;

// The positions of the tables. The largest (65535 of everything) stays far
// below 2^32, so the sums never wrap.
constexpr std::uint32_t SectorAt(std::uint32_t i) {
  return kHeaderSize + kSectorSize * i;
}
constexpr std::uint32_t WallCountAt(std::uint32_t sectors) {
  return SectorAt(sectors);
}
constexpr std::uint32_t WallAt(std::uint32_t sectors, std::uint32_t i) {
  return WallCountAt(sectors) + 2 + kWallSize * i;
}
constexpr std::uint32_t SpriteCountAt(std::uint32_t sectors, std::uint32_t walls) {
  return WallAt(sectors, walls);
}
constexpr std::uint32_t SpriteAt(std::uint32_t sectors, std::uint32_t walls, std::uint32_t i) {
  return SpriteCountAt(sectors, walls) + 2 + kSpriteSize * i;
}
}  // namespace map_layout

// The header (22 bytes at offset 0).
struct MapFileHeader {
  std::int32_t version = 0;
  std::int32_t startX = 0;
  std::int32_t startY = 0;
  std::int32_t startZ = 0;
  std::uint16_t startAngle = 0;  // a full turn is 2048; 0 towards +x, 512 towards +y
  std::int16_t startSector = 0;
  std::uint16_t sectorCount = 0;
};

// The fields of a sector record (40 bytes) that the Mapper reads.
struct SectorRecord {
  std::int16_t lowTag = 0;  // 32767 marks a secret area
};

// The fields of a wall record (32 bytes): the line from its point to the
// point of the wall named by nextPoint.
struct WallRecord {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint16_t nextPoint = 0;
  std::int16_t neighbourWall = -1;  // -1: no other side
  std::int16_t neighbourSector = -1;
  std::uint16_t flags = 0;  // 41h: blocking
};

// The fields of a sprite record (44 bytes).
struct SpriteRecord {
  std::int16_t tile = 0;
  std::int16_t lowTag = 0;
  std::int16_t highTag = 0;
};

// A map file opened for reading, read at the positions of the layout. The
// counts of a damaged file may promise records it does not hold: bytes past
// its end read as zeros, and a file that cannot be opened reads as zeros
// throughout. Nothing outside the file is ever read.
//
// The file is read through a window of its bytes, so that the many small
// record reads of a large map cost a few file reads. Forget drops the
// window: the reads after it see the file as it is now.
class MapFileReader {
 public:
  MapFileReader(Platform& platform, std::string_view path);
  ~MapFileReader();
  MapFileReader(const MapFileReader&) = delete;
  MapFileReader& operator=(const MapFileReader&) = delete;

  bool IsOpen() const { return open_; }
  // The file's size in bytes; 0 when it is not open.
  std::uint32_t Size();
  // Fills `count` bytes (at most a record) from `position`, zeros where the
  // file has none.
  void ReadBytes(std::uint32_t position, void* bytes, std::uint32_t count);
  void Forget() {
    windowLength_ = 0;
    knownEnd_ = kUnknownEnd;
  }

  MapFileHeader Header();
  std::uint16_t ReadUint16(std::uint32_t position);
  SectorRecord Sector(std::uint32_t i);
  // One read of the wall's own fields; WallPoint reads only its point.
  WallRecord Wall(std::uint32_t sectors, std::uint32_t i);
  WallRecord WallPoint(std::uint32_t sectors, std::uint32_t i);
  SpriteRecord Sprite(std::uint32_t sectors, std::uint32_t walls, std::uint32_t i);

 private:
  static constexpr std::uint32_t kWindowSize = 8192;
  static constexpr std::uint32_t kUnknownEnd = 0xFFFFFFFFu;

  Platform& platform_;
  DosHandle handle_ = 0;
  bool open_ = false;
  std::array<std::uint8_t, kWindowSize> window_{};
  std::uint32_t windowStart_ = 0;
  std::uint32_t windowLength_ = 0;  // less than the size only at the file's end
  // Where a short read found the file's end: the bytes from there are zeros.
  std::uint32_t knownEnd_ = kUnknownEnd;
};

// Whether the file is a map the Mapper reads: at least 26 bytes, beginning
// with the 32-bit version 7. A file that cannot be opened (missing, a
// directory, not readable for the user) is no map. Says nothing itself.
bool IsValidMapFile(Platform& platform, std::string_view path);
// Whether the file is a valid map that holds every record it promises: its
// sectors, the wall count, its walls, the sprite count and its sprites all
// lie within its size. A map cut off while it was written is not whole.
bool IsWholeMapFile(Platform& platform, std::string_view path);

// Writes the 26 bytes of an empty map (no sectors, walls or sprites; start
// sector -1), replacing a file of that name. A failure is fatal.
void CreateEmptyMapFile(Platform& platform, std::string_view path);

}  // namespace gk
