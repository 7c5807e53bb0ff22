// The 256-colour palette and its fades.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "platform/platform.h"

namespace gk {

// 256 colour entries of red, green, blue (6-bit DAC intensities 0-63):
// entry k occupies bytes 3k, 3k + 1, 3k + 2.
using Palette = std::array<std::uint8_t, 768>;

// Operations on the colour range first to last touch only those entries;
// an empty range (first > last) touches nothing. Palettes passed in are
// never changed (except by ReadPalette).

// Returns at the start of the next vertical retrace.
void WaitVerticalRetrace(Platform& platform);
// The DAC entries first to last into the same entries of the palette.
void ReadPalette(Platform& platform, Palette& palette, std::uint8_t first, std::uint8_t last);
// The palette's entries first to last into the DAC, without waiting.
void WritePalette(Platform& platform, const Palette& palette, std::uint8_t first,
                  std::uint8_t last);
// Black into the DAC entries first to last.
void BlackOutPalette(Platform& platform, std::uint8_t first, std::uint8_t last);

// Fades the range from black up to the palette (FadeIn) or down to black
// (FadeOut) in steps + 1 passes, one per retrace; afterStep, when given, is
// called after each pass. Steps must be at least 1 (0 fades in one step).
void FadeIn(Platform& platform, const Palette& palette, std::uint8_t first, std::uint8_t last,
            std::uint8_t steps, const std::function<void()>& afterStep = {});
void FadeOut(Platform& platform, const Palette& palette, std::uint8_t first, std::uint8_t last,
             std::uint8_t steps, const std::function<void()>& afterStep = {});

}  // namespace gk
