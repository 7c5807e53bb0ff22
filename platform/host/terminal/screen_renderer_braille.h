// The graphics picture as Unicode braille in the text cells.
#pragma once

#include <vector>

#include "platform/display.h"
#include "platform/host/terminal/screen_renderer_cells.h"

namespace gk {

// The picture's size in braille dots (2 across, 4 down per cell) inside an
// area of cells, the 640x480 picture's aspect kept. A cell's pixel size
// (0 when unknown, then taken as twice as high as wide) gives a dot's shape.
struct BrailleLayout {
  int dotColumns = 0;
  int dotRows = 0;
};
BrailleLayout FitBraille(int cellColumns, int cellRows, int cellPixelWidth, int cellPixelHeight);

// Draws the framebuffer into a grid of `gridColumns` cells a row, its top
// left corner at cell `first` of the grid: a dot is set when any pixel of
// its block is lit (not colour 0), and a cell takes the most frequent lit
// colour of its blocks on black.
void PaintBraille(const Framebuffer& framebuffer, BrailleLayout layout, int gridColumns, int first,
                  std::vector<ScreenCell>& grid);

}  // namespace gk
