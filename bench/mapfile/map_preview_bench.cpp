// Time of one map preview redraw: the walls read from the file and drawn, and
// the picture encoded for the terminal as sixel, kitty or braille.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "mapfile/map_preview.h"
#include "platform/host/terminal/screen_renderer.h"
#include "platform/keyboard.h"
#include "platform/virtual/virtual_platform.h"
#include "tools/mapbuilder/demo_maps.h"

namespace gk {
namespace {

constexpr int kRedrawsPerPreview = 10;

// The benchmark's map on C:: 0 is SEWER.MAP of the public maps (3,468 walls),
// 1 a generated grid of 8,192 walls. False when the public maps are absent.
bool PlaceMap(VirtualPlatform& machine, int which) {
  const std::filesystem::path target = machine.HostPath("BENCH.MAP");
  if (which == 1) return mapbuilder::GridMap(32, 32).WriteTo(target);
  const std::filesystem::path sewer = std::filesystem::path(GK_SHARED_MAPS) / "SEWER.MAP";
  std::error_code error;
  return std::filesystem::copy_file(sewer, target, error);
}

const char* MapName(int which) {
  return which == 1 ? "grid, 8192 walls" : "SEWER, 3468 walls";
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
BENCHMARK(PreviewRedraw)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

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
  const bool large = width > 1000;
  ScreenRenderer renderer({.columns = large ? 240 : 80,
                           .rows = large ? 67 : 25,
                           .pixelWidth = width,
                           .pixelHeight = height,
                           .picture = protocol});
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
  for (const int map : {0, 1}) {
    for (const PictureProtocol protocol :
         {PictureProtocol::Braille, PictureProtocol::Sixel, PictureProtocol::Kitty}) {
      bench->Args({map, static_cast<int>(protocol), 800, 500});
      bench->Args({map, static_cast<int>(protocol), 1920, 1080});
    }
  }
}
BENCHMARK(PreviewRedrawOnTerminal)->Apply(TerminalCases)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gk
