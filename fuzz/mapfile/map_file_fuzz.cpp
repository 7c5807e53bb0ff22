// Fuzzes map validation, the object count and the statistics screen with any map file.
#include "fuzz/support/fuzz_support.h"
#include "mapfile/map_file.h"
#include "mapfile/map_statistics.h"
#include "tools/mapbuilder/demo_maps.h"

namespace gk::fuzz {

namespace {
std::string AsText(const std::vector<std::uint8_t>& bytes) {
  return {bytes.begin(), bytes.end()};
}
}  // namespace

std::vector<std::string> FuzzSeeds() {
  const std::string arena = AsText(mapbuilder::ArenaMap().Bytes());
  const std::string empty = AsText(mapbuilder::HeaderOnly(0, 0, 0));
  return {arena,
          arena.substr(0, 300),
          empty,
          empty.substr(0, 25),
          AsText(mapbuilder::HeaderOnly(65535, 65535, 65535)),
          AsText(mapbuilder::GridMap(3, 2).Bytes())};
}

}  // namespace gk::fuzz

// A file is a map exactly when it holds 26 bytes and begins with the 32-bit
// 7; its counts are the file's own, and the screen draws and waits for one key.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace gk;
  using namespace gk::fuzz;
  VirtualPlatform machine;
  WriteFileBytes(machine.HostPath("MAPS/FUZZ.MAP"), {reinterpret_cast<const char*>(data), size});
  machine.PushKey(' ');
  bool valid = false;
  MapStatistics statistics;
  machine.Run([&](Platform& p) {
    valid = IsValidMapFile(p, "C:\\MAPS\\FUZZ.MAP");
    statistics = CountMapObjects(p, "C:\\MAPS\\FUZZ.MAP");
    ShowMapStatistics(p, "C:\\MAPS\\FUZZ.MAP");
  });
  const bool seven = size >= 4 && data[0] == 7 && data[1] == 0 && data[2] == 0 && data[3] == 0;
  Require(valid == (size >= 26 && seven), "valid exactly with 26 bytes and version 7");
  const std::uint16_t sectors = size >= 22   ? static_cast<std::uint16_t>(data[20] | data[21] << 8)
                                : size == 21 ? data[20]
                                             : 0;
  Require(statistics.sectorCount == sectors, "the sector count is the file's");
  Require(machine.keyboard.Remaining() == 0, "the screen waits for one key");
  return 0;
}
