// The help screen's banner: the Mapper's name in dotted letters on a travelling sine wave.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/display.h"
#include "platform/font_rom.h"
#include "platform/platform.h"
#include "platform/video_bios.h"

namespace gk {

// Pixel heights of the help banner's wave: entry i is
// 300 + 15 sin(2 pi i / 255), rounded, so entries 0 and 255 are both 300.
using SineTable = std::array<std::uint16_t, 256>;

SineTable ComputeSineTable();

// The Mapper's name in large dotted letters that scroll from right to left
// on a travelling sine wave, below the help text.

inline constexpr std::string_view kBannerText = "            *** Gorvash Kelbrun Mapper ***";
inline constexpr int kBannerDotRows = 8;
inline constexpr int kBannerCells = kScreenColumns * kBannerDotRows;
// Character 128 + r shows a two-pixel dash at pixel row r of its cell.
inline constexpr std::uint8_t kFirstDotGlyph = 128;

struct BannerState {
  // dots[k][l]: dot row k (0 to 7) of screen column l (0 to 79).
  std::array<std::array<bool, kScreenColumns>, kBannerDotRows> dots{};
  // Byte offsets into the text screen of the cells drawn by the last frame.
  std::array<std::uint16_t, kBannerCells> drawn{};
  bool anyDrawn = false;
  std::uint8_t phase = 0;
  int textIndex = 1;  // 1-based position in kBannerText
};

// Gives the eight codes from kFirstDotGlyph their dash shapes.
void LoadDotGlyphs(VideoBios& video);

// The banner character at the text index; the index moves on, from the last
// character back to the first.
std::uint8_t NextBannerCharacter(BannerState& banner);

// Moves the dots one column to the left and fills the last column with one
// pixel column (0 = leftmost) of a character's 8x8 shape.
void ShiftInPixelColumn(BannerState& banner, const Font8x8& font, std::uint8_t character,
                        int pixelColumn);

// The table entry that gives the wave's height at a screen column (0-79).
int WaveIndex(int column, std::uint8_t phase);

// Blanks the character of every cell the previous frame drew.
void EraseBannerFrame(const BannerState& banner, TextMemory& screen);

// Writes the dots on the wave and remembers the cells for the next erase.
void DrawBannerFrame(BannerState& banner, const SineTable& sine, TextMemory& screen);

// The wave moves three columns to the right per frame.
void AdvancePhase(BannerState& banner);

// Animates, one frame per vertical retrace, until a key is waiting. The key
// is looked at after each character's eight frames.
void RunBanner(Platform& platform, const Font8x8& font, const SineTable& sine);

}  // namespace gk
