// The 256-colour palette and its fades.
#include "video/palette.h"

namespace gk {

namespace {

constexpr std::size_t kComponents = 3;

// One pass of a fade: every component of the range at s / n of its value,
// written at the start of the next retrace.
void FadePass(Platform& platform, const Palette& palette, std::uint8_t first, std::uint8_t last,
              int s, int n, const std::function<void()>& afterStep) {
  Palette work{};
  for (std::size_t i = first * kComponents; i < (last + 1u) * kComponents; ++i) {
    work[i] = static_cast<std::uint8_t>(palette[i] * s / n);
  }
  WaitVerticalRetrace(platform);
  WritePalette(platform, work, first, last);
  if (afterStep) afterStep();
}

// A fade of 0 steps would divide by zero; it runs as one step.
int StepCount(std::uint8_t steps) {
  return steps == 0 ? 1 : steps;
}

}  // namespace

void WaitVerticalRetrace(Platform& platform) {
  platform.retrace.WaitVerticalRetrace();
}

void ReadPalette(Platform& platform, Palette& palette, std::uint8_t first, std::uint8_t last) {
  Dac& dac = platform.display.dac;
  dac.SetReadIndex(first);
  for (std::size_t i = first * kComponents; i < (last + 1u) * kComponents; ++i) {
    palette[i] = dac.ReadData();
  }
}

void WritePalette(Platform& platform, const Palette& palette, std::uint8_t first,
                  std::uint8_t last) {
  Dac& dac = platform.display.dac;
  dac.SetWriteIndex(first);
  for (std::size_t i = first * kComponents; i < (last + 1u) * kComponents; ++i) {
    dac.WriteData(palette[i]);
  }
}

void BlackOutPalette(Platform& platform, std::uint8_t first, std::uint8_t last) {
  WritePalette(platform, Palette{}, first, last);
}

void FadeIn(Platform& platform, const Palette& palette, std::uint8_t first, std::uint8_t last,
            std::uint8_t steps, const std::function<void()>& afterStep) {
  const int n = StepCount(steps);
  for (int s = 0; s <= n; ++s) FadePass(platform, palette, first, last, s, n, afterStep);
}

void FadeOut(Platform& platform, const Palette& palette, std::uint8_t first, std::uint8_t last,
             std::uint8_t steps, const std::function<void()>& afterStep) {
  const int n = StepCount(steps);
  for (int s = n; s >= 0; --s) FadePass(platform, palette, first, last, s, n, afterStep);
}

}  // namespace gk
