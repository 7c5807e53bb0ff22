// Reading map files at the positions of their layout, validation and the empty map.
#include "mapfile/map_file.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "settings/files/file_helpers.h"
#include "textui/bounded_text.h"

namespace gk {

namespace {

// Record reads all go through ReadBytes, which serves them from an 8192-byte window and refills it
// from the file when a read falls outside. The bytes are then assembled into fields, low byte
// first, whatever the host's own byte order. ReadBytes fills the whole buffer in every case, so
// the record methods have no error path, and a zero record may be a real one or a missing one.
// Code that must tell the two apart compares positions with Size, as IsWholeMapFile does.
std::uint16_t Uint16At(const std::uint8_t* bytes) {
  return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}
// The cast takes the upper half of the range as negative: FF FF is 65535 and becomes -1.
std::int16_t Int16At(const std::uint8_t* bytes) {
  return static_cast<std::int16_t>(Uint16At(bytes));
}
std::int32_t Int32At(const std::uint8_t* bytes) {
  // Each byte is widened to unsigned before its shift; a top byte of 80h or more would otherwise
  // be shifted into the sign bit of an int.
  const std::uint32_t value =
      static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
      static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
  return static_cast<std::int32_t>(value);
}

// Map paths are texts of at most 79 characters.
using MapPath = Text<79>;

}  // namespace

MapFileReader::MapFileReader(Platform& platform, std::string_view path) : platform_(platform) {
  open_ = platform_.files.Open(MapPath(path), OpenAccess::Read, handle_) == kDosOk;
}

MapFileReader::~MapFileReader() {
  if (open_) platform_.files.Close(handle_);
}

// One call loads at most one window, so count must not exceed kWindowSize. Once the end is known,
// reads from there on cost no file access: after the header of a 26-byte file has been read, a
// read at 26 returns zeros at once.
void MapFileReader::ReadBytes(std::uint32_t position, void* bytes, std::uint32_t count) {
  auto* out = static_cast<std::uint8_t*>(bytes);
  if (position >= knownEnd_) {
    std::memset(out, 0, count);
    return;
  }
  // The count is compared first so that the unsigned subtraction cannot wrap. With a window over 0
  // to 8191, a 16-byte read at 8180 fails, since 8180 is more than 8176, and the window is
  // reloaded from 8180.
  const bool inWindow = position >= windowStart_ && count <= windowLength_ &&
                        position - windowStart_ <= windowLength_ - count;
  if (!inWindow) {
    windowStart_ = position;
    windowLength_ = 0;
    std::uint32_t reached = 0;
    // Seek takes a signed position, hence the upper bound. A failed open, seek or read leaves the
    // window empty.
    if (open_ && position <= 0x7FFFFFFFu &&
        platform_.files.Seek(handle_, static_cast<std::int32_t>(position), SeekOrigin::Start,
                             reached) == kDosOk &&
        platform_.files.Read(handle_, window_.data(), kWindowSize, windowLength_) != kDosOk) {
      windowLength_ = 0;
    }
    // A failure counts as the end too: with an empty window knownEnd_ becomes this position, and
    // later reads from there give zeros until Forget is called.
    if (windowLength_ < kWindowSize) knownEnd_ = windowStart_ + windowLength_;
  }
  const std::uint32_t offset = position - windowStart_;
  // Falls below count only after a reload near the end: a 44-byte sprite with 20 bytes left gets
  // those 20 and 24 zeros.
  const std::uint32_t available = std::min(count, windowLength_ - std::min(offset, windowLength_));
  std::memcpy(out, window_.data() + offset, available);
  std::memset(out + available, 0, count - available);
}

// Moves the file position to the end, which does not disturb ReadBytes because each refill seeks
// first. A failed seek also gives 0.
std::uint32_t MapFileReader::Size() {
  std::uint32_t size = 0;
  if (!open_ || platform_.files.Seek(handle_, 0, SeekOrigin::End, size) != kDosOk) return 0;
  return size;
}

// An unreadable file yields version 0, which IsValidMap then refuses.
MapFileHeader MapFileReader::Header() {
  std::array<std::uint8_t, map_layout::kHeaderSize> bytes{};
  ReadBytes(0, bytes.data(), bytes.size());
  MapFileHeader header;
  header.version = Int32At(&bytes[0]);
  header.startX = Int32At(&bytes[4]);
  header.startY = Int32At(&bytes[8]);
  header.startZ = Int32At(&bytes[12]);
  header.startAngle = Uint16At(&bytes[16]);
  header.startSector = Int16At(&bytes[18]);
  header.sectorCount = Uint16At(&bytes[20]);
  return header;
}

std::uint16_t MapFileReader::ReadUint16(std::uint32_t position) {
  std::array<std::uint8_t, 2> bytes{};
  ReadBytes(position, bytes.data(), bytes.size());
  return Uint16At(bytes.data());
}

SectorRecord MapFileReader::Sector(std::uint32_t i) {
  return {
      static_cast<std::int16_t>(ReadUint16(map_layout::SectorAt(i) + map_layout::kSectorLowTag))};
}

// A wall past the end of the file gets neighbourWall 0 from the zero bytes, not the record's
// default of -1.
WallRecord MapFileReader::Wall(std::uint32_t sectors, std::uint32_t i) {
  std::array<std::uint8_t, map_layout::kWallReadSize> bytes{};
  ReadBytes(map_layout::WallAt(sectors, i), bytes.data(), bytes.size());
  WallRecord wall;
  wall.x = Int32At(&bytes[0]);
  wall.y = Int32At(&bytes[4]);
  wall.nextPoint = Uint16At(&bytes[8]);
  wall.neighbourWall = Int16At(&bytes[10]);
  wall.neighbourSector = Int16At(&bytes[12]);
  wall.flags = Uint16At(&bytes[14]);
  return wall;
}

// Only x and y are filled; the other fields keep their defaults and say nothing about the wall.
WallRecord MapFileReader::WallPoint(std::uint32_t sectors, std::uint32_t i) {
  std::array<std::uint8_t, map_layout::kWallPointSize> bytes{};
  ReadBytes(map_layout::WallAt(sectors, i), bytes.data(), bytes.size());
  WallRecord wall;
  wall.x = Int32At(&bytes[0]);
  wall.y = Int32At(&bytes[4]);
  return wall;
}

SpriteRecord MapFileReader::Sprite(std::uint32_t sectors, std::uint32_t walls, std::uint32_t i) {
  std::array<std::uint8_t, map_layout::kSpriteSize> bytes{};
  ReadBytes(map_layout::SpriteAt(sectors, walls, i), bytes.data(), bytes.size());
  return {Int16At(&bytes[map_layout::kSpriteTile]), Int16At(&bytes[map_layout::kSpriteLowTag]),
          Int16At(&bytes[map_layout::kSpriteHighTag])};
}

namespace {

// Open, at least as long as an empty map, and of version 7.
bool IsValidMap(MapFileReader& map) {
  return map.IsOpen() && map.Size() >= map_layout::kEmptyMapSize &&
         map.Header().version == map_layout::kVersion;
}

}  // namespace

bool IsValidMapFile(Platform& platform, std::string_view path) {
  MapFileReader map(platform, path);
  return IsValidMap(map);
}

// Each count is read only once its two bytes are known to lie inside the file, because missing
// bytes would read as a count of 0. With 1 sector, 4 walls and 2 sprites the file needs 64 bytes
// for the wall count, 194 for the sprite count and 282 in all.
bool IsWholeMapFile(Platform& platform, std::string_view path) {
  using namespace map_layout;
  MapFileReader map(platform, path);
  if (!IsValidMap(map)) return false;
  const std::uint32_t size = map.Size();
  const std::uint32_t sectors = map.Header().sectorCount;
  if (WallCountAt(sectors) + 2 > size) return false;
  const std::uint32_t walls = map.ReadUint16(WallCountAt(sectors));
  if (SpriteCountAt(sectors, walls) + 2 > size) return false;
  const std::uint32_t sprites = map.ReadUint16(SpriteCountAt(sectors, walls));
  // The index one past the last sprite gives the end of the table; bytes after it are allowed.
  return SpriteAt(sectors, walls, sprites) <= size;
}

void CreateEmptyMapFile(Platform& platform, std::string_view path) {
  static constexpr std::array<std::uint8_t, map_layout::kEmptyMapSize> kEmptyMap = {
      0x07, 0x00, 0x00, 0x00,  // version 7
      0x00, 0x00, 0x00, 0x00,  // start x
      0x00, 0x00, 0x00, 0x00,  // start y
      0x00, 0x00, 0x00, 0x00,  // start z
      0x00, 0x00,              // start angle
      0xFF, 0xFF,              // start sector -1
      0x00, 0x00,              // sectors
      0x00, 0x00,              // walls
      0x00, 0x00,              // sprites
  };
  DosHandle handle = 0;
  // The path is cut to 79 characters just as in MapFileReader, so writing and reading name the
  // same file.
  CheckDos(platform, platform.files.Create(MapPath(path), 0, handle));
  WriteAllOrFail(platform, handle, kEmptyMap.data(), kEmptyMap.size());
  CheckDos(platform, platform.files.Close(handle));
}

}  // namespace gk
