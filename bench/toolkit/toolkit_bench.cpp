// How long the toolkit's screen work and one fade pass take: a fade pass
// must fit in a frame (1000/70 ms), and painting a whole screen must be cheap
// enough to repaint on every key.
#include <benchmark/benchmark.h>

#include "platform/virtual/virtual_platform.h"
#include "textui/screen.h"
#include "video/palette.h"

namespace gk {
namespace {

void FadePass(benchmark::State& state) {
  VirtualPlatform vp;
  Palette palette;
  for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<std::uint8_t>(i % 64);
  constexpr int kSteps = 30;
  vp.clock.SetTimeLimit(0);  // every pass moves virtual time on by a frame
  for (auto _ : state) {
    FadeIn(vp.platform(), palette, 0, 255, kSteps);
    vp.retrace.frames.clear();
  }
  state.SetItemsProcessed(state.iterations() * (kSteps + 1));
}
BENCHMARK(FadePass);

void PaintFiftyRows(benchmark::State& state) {
  VirtualPlatform vp;
  vp.video.SetMode(VideoMode::Text80x50);
  for (auto _ : state) {
    for (int row = 1; row <= 50; ++row) SetCellAttributes(vp.platform(), 1, row, 80, 0x1F);
    benchmark::DoNotOptimize(vp.display.text.bytes.data());
  }
}
BENCHMARK(PaintFiftyRows);

void DrawFramedScreen(benchmark::State& state) {
  VirtualPlatform vp;
  Platform& p = vp.platform();
  for (auto _ : state) {
    WriteTitleBar(p, 1, 0x1F, "Gorvash Kelbrun Mapper");
    DrawDoubleFrame(p, 1, 2, 80, 24, 0x17);
    for (int row = 4; row <= 22; row += 2)
      WritePadded(p, "Option line of the screen", 5, row, 0x1E);
    DrawCheckBox(p, 50, 6, 0x1F, "No monsters");
    WriteTitleBar(p, 25, 0x70, "F1 Help");
    benchmark::DoNotOptimize(vp.display.text.bytes.data());
  }
}
BENCHMARK(DrawFramedScreen);

}  // namespace
}  // namespace gk
