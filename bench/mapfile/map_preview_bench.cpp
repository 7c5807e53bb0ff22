// Time of one map preview redraw: the walls read from the file and drawn, and
// the picture encoded for the terminal as sixel, kitty or braille; against
// the redraw alone, and for sixel against libsixel encoding the same picture.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "bench/renderer/libsixel_encoder.h"
#include "bench/table_line.h"
#include "mapfile/map_preview.h"
#include "platform/host/terminal/screen_renderer.h"
#include "platform/host/terminal/screen_renderer_scaled_picture.h"
#include "platform/keyboard.h"
#include "platform/virtual/virtual_platform.h"
#include "tools/mapbuilder/demo_maps.h"

namespace gk {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRedrawsPerPreview = 10;

// The most walls a map holds: a grid of 91 x 90 rooms of eight walls each
// (two a side, as in the demo's grid), the walls inside two-sided, and one
// room of 15 walls.
mapbuilder::MapBuilder LargestMap() {
  constexpr std::int32_t kCell = 1024;
  constexpr int kColumns = 91, kRows = 90;
  mapbuilder::MapBuilder map = mapbuilder::GridRooms(kColumns, kRows);
  const auto outside = [](std::int32_t value, std::int32_t last) {
    return value == 0 || value == last;
  };
  for (mapbuilder::Wall& wall : map.walls) {
    const mapbuilder::Wall& end = map.walls[wall.nextPoint];
    const bool border = (wall.x == end.x && outside(wall.x, kColumns * kCell)) ||
                        (wall.y == end.y && outside(wall.y, kRows * kCell));
    if (!border) wall.neighbourWall = 0;
  }
  std::vector<mapbuilder::Point> corners;
  for (int i = 0; i < 15; ++i) corners.push_back({-4096 + 400 * i, -2048 - 600 * (i % 2)});
  map.AddSector(corners);
  return map;
}

// The benchmark's map on C:: 0 is SEWER.MAP of the public maps (3,468 walls),
// 1 a generated grid of 8,192 walls, 2 one of 65,535 walls. False when the
// public maps are absent.
bool PlaceMap(VirtualPlatform& machine, int which) {
  const std::filesystem::path target = machine.HostPath("BENCH.MAP");
  if (which == 1) return mapbuilder::GridMap(32, 32).WriteTo(target);
  if (which == 2) {
    static const std::vector<std::uint8_t> largest = LargestMap().Bytes();
    std::ofstream out(target, std::ios::binary);
    out.write(reinterpret_cast<const char*>(largest.data()),
              static_cast<std::streamsize>(largest.size()));
    return out.good();
  }
  const std::filesystem::path sewer = std::filesystem::path(GK_SHARED_MAPS) / "SEWER.MAP";
  std::error_code error;
  return std::filesystem::copy_file(sewer, target, error);
}

const char* MapName(int which) {
  const char* const names[] = {"SEWER, 3468 walls", "grid, 8192 walls", "65535 walls"};
  return names[which];
}

// A terminal of the given pixels: cells of 10x20 at 800x500, 8x16 at
// 1920x1080.
TerminalProperties TerminalOf(PictureProtocol protocol, int width, int height) {
  const bool large = width > 1000;
  return {.columns = large ? 240 : 80,
          .rows = large ? 67 : 25,
          .pixelWidth = width,
          .pixelHeight = height,
          .picture = protocol};
}

// One preview of the map with ten redraws, panning the picture 60 pixels to
// and fro so that each shows something new, each followed by `afterRedraw`;
// the time is reported per redraw.
void RunPreviews(benchmark::State& state, VirtualPlatform& machine,
                 const std::function<void()>& afterRedraw) {
  for (auto _ : state) {
    for (int i = 0; i < kRedrawsPerPreview; ++i) {
      machine.PushCheck(afterRedraw);
      machine.PushPause(1);
      machine.PushKey(i + 1 == kRedrawsPerPreview ? key::kEsc : i % 2 == 0 ? '4' : '6');
    }
    machine.Run([](Platform& p) { PreviewMap(p, "C:\\BENCH.MAP"); });
  }
  state.counters["per_redraw"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kRedrawsPerPreview,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The file reads (two a wall) and the drawing alone.
void PreviewRedraw(benchmark::State& state) {
  VirtualPlatform machine;
  const int which = static_cast<int>(state.range(0));
  if (!PlaceMap(machine, which)) {
    state.SkipWithError("no public maps");
    return;
  }
  RunPreviews(state, machine, [] {});
  state.SetLabel(MapName(which));
}
BENCHMARK(PreviewRedraw)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The redraw and the terminal bytes of its picture. Arguments: the map, the
// picture protocol, the terminal's pixel width and height (cells of 10x20
// pixels at 800x500, 8x16 at 1920x1080).
void PreviewRedrawOnTerminal(benchmark::State& state) {
  VirtualPlatform machine;
  const int which = static_cast<int>(state.range(0));
  if (!PlaceMap(machine, which)) {
    state.SkipWithError("no public maps");
    return;
  }
  const auto protocol = static_cast<PictureProtocol>(state.range(1));
  const int width = static_cast<int>(state.range(2));
  const int height = static_cast<int>(state.range(3));
  ScreenRenderer renderer(TerminalOf(protocol, width, height));
  std::size_t bytes = 0;
  RunPreviews(state, machine, [&] {
    const std::string out = renderer.Render(machine.display);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  });
  state.counters["bytes"] = static_cast<double>(bytes);
  const char* names[] = {"braille", "sixel", "kitty"};
  state.SetLabel(std::string(MapName(which)) + ", " + names[state.range(1)] + " " +
                 std::to_string(width) + "x" + std::to_string(height));
}

void TerminalCases(benchmark::internal::Benchmark* bench) {
  for (const int map : {0, 1, 2}) {
    for (const PictureProtocol protocol :
         {PictureProtocol::Braille, PictureProtocol::Sixel, PictureProtocol::Kitty}) {
      bench->Args({map, static_cast<int>(protocol), 800, 500});
      bench->Args({map, static_cast<int>(protocol), 1920, 1080});
    }
  }
}
BENCHMARK(PreviewRedrawOnTerminal)->Apply(TerminalCases)->Unit(benchmark::kMillisecond);

// The median time from a key to the last byte of the redrawn picture, over
// previews of 30 redraws: the time between two moments the preview waits
// for a key, with `afterRedraw` run at each.
double MedianRedraw(VirtualPlatform& machine, const std::function<void()>& afterRedraw) {
  constexpr int kRedraws = 30;
  std::vector<double> times;
  Clock::time_point last{};
  for (int i = 0; i <= kRedraws; ++i) {
    machine.PushCheck([&, i] {
      afterRedraw();
      const Clock::time_point now = Clock::now();
      if (i > 0) times.push_back(std::chrono::duration<double, std::milli>(now - last).count());
      last = Clock::now();
    });
    machine.PushPause(1);
    machine.PushKey(i == kRedraws ? key::kEsc : i % 2 == 0 ? '4' : '6');
  }
  machine.Run([](Platform& p) { PreviewMap(p, "C:\\BENCH.MAP"); });
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// The table's lines: each map, kind of terminal and size, side by side with
// its reference in the same run.
void PreviewRedrawTable(benchmark::State& state) {
  for (auto _ : state) {
    for (const int map : {0, 1, 2}) {
      VirtualPlatform machine;
      if (!PlaceMap(machine, map)) continue;
      for (const PictureProtocol protocol :
           {PictureProtocol::Sixel, PictureProtocol::Kitty, PictureProtocol::Braille}) {
        // A sixel terminal also with a limit above xterm's default, where
        // 1920x1080 takes the picture at 2x.
        for (const auto& [width, height, sixelLimit] :
             {std::tuple{800, 500, 1000}, std::tuple{1920, 1080, 1000},
              std::tuple{1920, 1080, 4096}}) {
          if (sixelLimit != 1000 && protocol != PictureProtocol::Sixel) continue;
          TerminalProperties terminal = TerminalOf(protocol, width, height);
          terminal.sixelMaxWidth = terminal.sixelMaxHeight = sixelLimit;
          ScreenRenderer renderer(terminal);
          const double ours = MedianRedraw(
              machine, [&] { benchmark::DoNotOptimize(renderer.Render(machine.display).data()); });
          double reference = 0;
          std::string referenceName = "the redraw alone";
          if (protocol == PictureProtocol::Sixel) {
            // libsixel encoding the same picture the renderer sends.
            std::array<Rgb, 16> colours{};
            for (int c = 0; c < 16; ++c) colours[c] = TextColour(machine.display.dac, c);
            bench::LibsixelEncoder libsixel(colours, SIXEL_ENCODEPOLICY_SIZE);
            reference = MedianRedraw(machine, [&] {
              const ScaledPicture picture =
                  ScalePicture(machine.display.framebuffer, PlacePicture(terminal).size);
              std::vector<unsigned char> pixels(picture.pixels.begin(), picture.pixels.end());
              benchmark::DoNotOptimize(libsixel.Encode(pixels, picture.width, picture.height));
            });
            referenceName = "the redraw with libsixel";
          } else {
            reference = MedianRedraw(machine, [] {});
          }
          const char* const kinds[] = {"braille", "sixel", "kitty"};
          bench::PrintTableLine(
              std::string("preview redraw, key to last byte, ") + MapName(map) + ", " +
                  kinds[static_cast<int>(protocol)] + " " + std::to_string(width) + "x" +
                  std::to_string(height) +
                  (sixelLimit != 1000 ? ", sixel limit " + std::to_string(sixelLimit) + "x" +
                                            std::to_string(sixelLimit)
                                      : std::string()),
              bench::Milliseconds(ours), referenceName, bench::Milliseconds(reference),
              ours / reference);
        }
      }
    }
  }
}
BENCHMARK(PreviewRedrawTable)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gk
