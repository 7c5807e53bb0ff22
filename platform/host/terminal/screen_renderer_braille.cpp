// The graphics picture as Unicode braille in the text cells.
#include "platform/host/terminal/screen_renderer_braille.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace gk {
namespace {

// The bit of the braille pattern for the dot at (column 0-1, row 0-3).
constexpr std::array<std::array<int, 4>, 2> kDotBits{
    {{0x01, 0x02, 0x04, 0x40}, {0x08, 0x10, 0x20, 0x80}}};

// Converting one operand to double keeps 640/480 at 1.333; integer division would give 1.
constexpr double kPictureAspect = double(Framebuffer::kWidth) / Framebuffer::kHeight;

}  // namespace

BrailleLayout FitBraille(int cellColumns, int cellRows, int cellPixelWidth, int cellPixelHeight) {
  const int maxColumns = std::max(cellColumns, 0) * 2;
  const int maxRows = std::max(cellRows, 0) * 4;
  // An area without cells gives a 0x0 layout, for which PaintBraille loops over no cells.
  if (maxColumns == 0 || maxRows == 0) return {};
  // Width over height of one dot.
  const double dotAspect = cellPixelWidth > 0 && cellPixelHeight > 0
                               ? (cellPixelWidth / 2.0) / (cellPixelHeight / 4.0)
                               : 1.0;
  // The full height is tried first. For 80x25 cells of unknown pixel size the limits are 160x100
  // dots, and 100 * 4/3 gives 133x100, which fits. For 40x25 cells 133 exceeds the limit of 80, so
  // the width decides and the result is 80x60.
  BrailleLayout layout{static_cast<int>(std::lround(maxRows * kPictureAspect / dotAspect)),
                       maxRows};
  if (layout.dotColumns > maxColumns) {
    layout.dotColumns = maxColumns;
    layout.dotRows = static_cast<int>(std::lround(maxColumns * dotAspect / kPictureAspect));
  }
  // Rounding can give 0 dots in a very narrow or flat area; PaintBraille divides by both counts,
  // so each stays at least 1.
  layout.dotColumns = std::clamp(layout.dotColumns, 1, maxColumns);
  layout.dotRows = std::clamp(layout.dotRows, 1, maxRows);
  return layout;
}

void PaintBraille(const Framebuffer& framebuffer, BrailleLayout layout, int gridColumns, int first,
                  std::vector<ScreenCell>& grid) {
  if (gridColumns <= 0) return;
  // Rounded up so that an odd last dot still gets a cell: 133 dots take 67 cells. The second limit
  // is what is left of the grid row from the start column; without it the picture would wrap onto
  // the next row.
  const int cellColumns = std::min((layout.dotColumns + 1) / 2, gridColumns - first % gridColumns);
  const int cellRows = (layout.dotRows + 3) / 4;
  const auto pixelAt = [&framebuffer](int x, int y) {
    return framebuffer.pixels[static_cast<std::size_t>(y * Framebuffer::kWidth + x)];
  };
  for (int cellRow = 0; cellRow < cellRows; ++cellRow) {
    for (int cellColumn = 0; cellColumn < cellColumns; ++cellColumn) {
      const auto index = static_cast<std::size_t>(first + cellRow * gridColumns + cellColumn);
      // The index only grows from here on, so the remaining cells would lie past the end too.
      if (index >= grid.size()) return;
      std::array<int, 16> counts{};
      int pattern = 0;
      for (int dx = 0; dx < 2; ++dx) {
        const int dotColumn = cellColumn * 2 + dx;
        if (dotColumn >= layout.dotColumns) break;
        // A dot's block ends where the next one begins, so no pixel is counted twice or skipped.
        // With 133 dots across, dot 0 covers pixels 0-3 and dot 1 covers 4-8.
        const int x0 = dotColumn * Framebuffer::kWidth / layout.dotColumns;
        const int x1 = (dotColumn + 1) * Framebuffer::kWidth / layout.dotColumns;
        for (int dy = 0; dy < 4; ++dy) {
          const int dotRow = cellRow * 4 + dy;
          if (dotRow >= layout.dotRows) break;
          const int y0 = dotRow * Framebuffer::kHeight / layout.dotRows;
          const int y1 = (dotRow + 1) * Framebuffer::kHeight / layout.dotRows;
          bool lit = false;
          for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
              const int colour = pixelAt(x, y) & 15;
              // Colour 0 is never counted, so counts[0] stays 0 and cannot win the choice of
              // foreground below.
              if (colour == 0) continue;
              ++counts[static_cast<std::size_t>(colour)];
              lit = true;
            }
          }
          if (lit) pattern |= kDotBits[static_cast<std::size_t>(dx)][static_cast<std::size_t>(dy)];
        }
      }
      ScreenCell& cell = grid[index];
      cell.background = 0;
      cell.blink = false;
      cell.widthAgreed = true;
      // A cell without dots is written as well, replacing whatever the grid held there.
      if (pattern == 0) {
        cell.glyph = U' ';
        cell.foreground = 7;
        continue;
      }
      // The pattern is the offset from U+2800: top left and bottom right dots give 0x01 | 0x80,
      // hence U+2881.
      cell.glyph = static_cast<char32_t>(0x2800 + pattern);
      // The counts are of pixels, not dots; on a tie the lowest colour number wins, as max_element
      // returns the first maximum.
      cell.foreground = static_cast<std::uint8_t>(std::max_element(counts.begin(), counts.end()) -
                                                  counts.begin());
    }
  }
}

}  // namespace gk
