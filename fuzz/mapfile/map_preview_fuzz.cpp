// Fuzzes the map preview's file reading and drawing, and the line walk, with any map file.
#include <algorithm>
#include <cstdlib>

#include "fuzz/support/fuzz_support.h"
#include "mapfile/map_file.h"
#include "mapfile/map_preview.h"
#include "platform/keyboard.h"
#include "tools/mapbuilder/demo_maps.h"

namespace gk::fuzz {

namespace {
std::string AsText(const std::vector<std::uint8_t>& bytes) {
  return {bytes.begin(), bytes.end()};
}

// The first eight bytes are a line's ends; the rest is the map file.
constexpr std::size_t kLineBytes = 8;

// The map file with its counts and size bounded, so that each input is
// drawn in a few milliseconds; the coordinates stay as they come.
constexpr std::size_t kMaxFileSize = 16 * 1024;
constexpr std::uint16_t kMaxSectors = 64;
constexpr std::uint16_t kMaxWalls = 320;

void BoundCount(std::string& map, std::size_t at, std::uint16_t limit) {
  if (map.size() < at + 2) return;
  const auto count = static_cast<std::uint16_t>(static_cast<std::uint8_t>(map[at]) |
                                                static_cast<std::uint8_t>(map[at + 1]) << 8);
  const auto bounded = static_cast<std::uint16_t>(count % (limit + 1));
  map[at] = static_cast<char>(bounded & 0xFF);
  map[at + 1] = static_cast<char>(bounded >> 8);
}

std::string BoundedMap(std::string_view bytes) {
  std::string map(bytes.substr(0, kMaxFileSize));
  BoundCount(map, map_layout::kSectorCount, kMaxSectors);
  if (map.size() >= map_layout::kSectorCount + 2) {
    const auto sectors = static_cast<std::uint16_t>(
        static_cast<std::uint8_t>(map[map_layout::kSectorCount]) |
        static_cast<std::uint8_t>(map[map_layout::kSectorCount + 1]) << 8);
    BoundCount(map, map_layout::WallCountAt(sectors), kMaxWalls);
  }
  return map;
}
}  // namespace

std::vector<std::string> FuzzSeeds() {
  const std::string line = std::string("\x00\x80\x10\x00\xff\x7f\x20\x01", kLineBytes);
  mapbuilder::MapBuilder farAway;
  farAway.AddSector({{-2'000'000'000, 5}, {2'100'000'000, -7}, {3, 2'147'483'647}});
  farAway.startX = -2'147'483'647 - 1;
  return {line + AsText(mapbuilder::ArenaMap().Bytes()),
          line + AsText(mapbuilder::GridMap(4, 4).Bytes()),
          line + AsText(mapbuilder::HeaderOnly(65535, 0, 0)) + "1234",
          line + AsText(farAway.Bytes()), line};
}

}  // namespace gk::fuzz

// Nothing is plotted outside the picture, a line lights at most one pixel a
// step of its longer axis, and the preview returns in the text mode.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace gk;
  using namespace gk::fuzz;
  if (size < kLineBytes) return 0;
  const auto coordinate = [&](std::size_t at) {
    return static_cast<std::int16_t>(data[at] | data[at + 1] << 8);
  };
  VirtualPlatform machine;
  Framebuffer& frame = machine.display.framebuffer;
  machine.Run([&](Platform& p) {
    DrawClippedLine(p.graphics, coordinate(0), coordinate(2), coordinate(4), coordinate(6));
  });
  const int longer =
      std::max(std::abs(coordinate(4) - coordinate(0)), std::abs(coordinate(6) - coordinate(2)));
  Require(frame.plots <= static_cast<std::uint64_t>(longer) + 1, "one pixel a step at most");
  Require(frame.plotsOutside == 0, "no plot outside the picture");

  WriteFileBytes(machine.HostPath("MAPS/FUZZ.MAP"),
                 BoundedMap({reinterpret_cast<const char*>(data) + kLineBytes, size - kLineBytes}));
  constexpr std::uint8_t kKeys[] = {'A', '3', key::kEsc};  // three drawings
  for (const std::uint8_t code : kKeys) {
    machine.PushPause(1);  // after the drawing, which drops the keys that wait
    machine.PushKey(code);
  }
  const std::uint64_t plotsBefore = frame.plots;
  machine.Run([&](Platform& p) { PreviewMap(p, "C:\\MAPS\\FUZZ.MAP"); });
  Require(frame.plotsOutside == 0, "no plot outside the picture");
  Require(machine.display.mode == VideoMode::Text80x25, "the preview ends in the text mode");
  Require(frame.clears == 0 || machine.keyboard.Remaining() == 0, "a shown map reads every key");
  Require(frame.clears != 0 || frame.plots == plotsBefore, "an empty map draws nothing");
  return 0;
}
