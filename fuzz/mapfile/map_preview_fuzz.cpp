// Fuzzes the map preview's file reading and drawing, and the line walk, with any map file.
#include <algorithm>
#include <cstdlib>

#include "fuzz/support/fuzz_support.h"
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
                 {reinterpret_cast<const char*>(data) + kLineBytes, size - kLineBytes});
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
