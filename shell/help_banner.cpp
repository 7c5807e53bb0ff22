// The help screen's banner: the Mapper's name in dotted letters on a travelling sine wave.
#include "shell/help_banner.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "textui/screen.h"

namespace gk {

namespace {
// Heights count eighths of a text row: 300 is row 37, counted from 0, plus 4 pixel lines. The
// amplitude of 15 keeps them between 285 and 315.
constexpr long kBaseHeight = 300;
constexpr double kAmplitude = 15.0;
constexpr double kDivisor = 255.0;
}  // namespace

SineTable ComputeSineTable() {
  SineTable table{};
  for (std::size_t i = 0; i < table.size(); ++i) {
    // One full wave spans 255 entries, matching the wrap in WaveIndex, so the curve joins without
    // a jump from entry 254 to entry 0.
    const double angle = 2.0 * std::numbers::pi * static_cast<double>(i) / kDivisor;
    table[i] = static_cast<std::uint16_t>(kBaseHeight + std::lround(kAmplitude * std::sin(angle)));
  }
  return table;
}

namespace {
constexpr std::uint8_t kDashPattern = 0x03;  // the two rightmost pixels
constexpr int kPixelColumns = 8;
constexpr int kGlyphBytes = 8;
constexpr int kWaveDivisor = 255;
constexpr int kPhaseStep = 3;
constexpr int kBytesPerRow = kScreenColumns * 2;
constexpr std::uint32_t kPauseAfterCharacterMs = 10;
}  // namespace

// Each glyph holds the same dash on a different pixel line, which lets DrawBannerFrame place a dot
// more finely than a whole text row.
void LoadDotGlyphs(VideoBios& video) {
  for (int row = 0; row < kBannerDotRows; ++row) {
    std::array<std::uint8_t, kGlyphBytes> shape{};
    shape[static_cast<std::size_t>(row)] = kDashPattern;
    video.LoadGlyph(static_cast<std::uint8_t>(kFirstDotGlyph + row), shape);
  }
}

std::uint8_t NextBannerCharacter(BannerState& banner) {
  const auto character = static_cast<std::uint8_t>(kBannerText[banner.textIndex - 1]);
  // The index counts from 1: at the last character the remainder is 0, so the next index is 1 and
  // the text repeats.
  banner.textIndex = banner.textIndex % static_cast<int>(kBannerText.size()) + 1;
  return character;
}

void ShiftInPixelColumn(BannerState& banner, const Font8x8& font, std::uint8_t character,
                        int pixelColumn) {
  // The banner font is the first half of the 8x8 font.
  const std::size_t glyph = static_cast<std::size_t>(character & 0x7F) * kGlyphBytes;
  // Column 0 tests the leftmost pixel (0x80), column 7 the rightmost (0x01).
  const auto mask = static_cast<std::uint8_t>(0x80 >> pixelColumn);
  for (int k = 0; k < kBannerDotRows; ++k) {
    auto& row = banner.dots[static_cast<std::size_t>(k)];
    // Moves the row one cell left, freeing the last cell for the new pixel.
    std::copy(row.begin() + 1, row.end(), row.begin());
    row[kScreenColumns - 1] = (font[glyph + static_cast<std::size_t>(k)] & mask) != 0;
  }
}

int WaveIndex(int column, std::uint8_t phase) {
  return (column + phase) % kWaveDivisor;
}

void EraseBannerFrame(const BannerState& banner, TextMemory& screen) {
  // Before the first frame the list holds no drawn offsets yet.
  if (!banner.anyDrawn) return;
  for (const std::uint16_t offset : banner.drawn) screen.bytes[offset] = ' ';
}

void DrawBannerFrame(BannerState& banner, const SineTable& sine, TextMemory& screen) {
  std::size_t cell = 0;
  for (int l = 0; l < kScreenColumns; ++l) {
    const int height = sine[static_cast<std::size_t>(WaveIndex(l, banner.phase))];
    for (int k = 0; k < kBannerDotRows; ++k) {
      // Two bytes per cell, the character first. Height 300 gives row 37 for the top dot, and the
      // remainder 4 picks the glyph.
      const int offset = (height / 8 + k) * kBytesPerRow + 2 * l;
      // Recorded whether lit or not, so the next erase blanks the whole band.
      banner.drawn[cell++] = static_cast<std::uint16_t>(offset);
      if (banner.dots[static_cast<std::size_t>(k)][static_cast<std::size_t>(l)]) {
        screen.bytes[static_cast<std::size_t>(offset)] =
            static_cast<std::uint8_t>(kFirstDotGlyph + height % 8);
      }
    }
  }
  banner.anyDrawn = true;
}

void AdvancePhase(BannerState& banner) {
  // Lowering the phase by 3 moves the wave three columns right per frame while the text moves one
  // left.
  banner.phase = static_cast<std::uint8_t>(banner.phase - kPhaseStep);
}

void RunBanner(Platform& platform, const Font8x8& font, const SineTable& sine) {
  BannerState banner;
  TextMemory& screen = platform.display.text;
  do {
    const std::uint8_t character = NextBannerCharacter(banner);
    for (int pixelColumn = 0; pixelColumn < kPixelColumns; ++pixelColumn) {
      ShiftInPixelColumn(banner, font, character, pixelColumn);
      platform.retrace.WaitVerticalRetrace();
      // Erasing comes first because drawing overwrites the recorded offsets.
      EraseBannerFrame(banner, screen);
      DrawBannerFrame(banner, sine, screen);
      AdvancePhase(banner);
    }
    Pause(platform, kPauseAfterCharacterMs);
  } while (!platform.keyboard.KeyPressed());
}

}  // namespace gk
