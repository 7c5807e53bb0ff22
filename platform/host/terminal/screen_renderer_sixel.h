// The graphics picture as DEC sixel graphics.
#pragma once

#include <array>
#include <string>

#include "platform/host/terminal/screen_renderer_scaled_picture.h"
#include "platform/host/terminal/terminal_colours.h"

namespace gk {

// The picture as sixel graphics at the top left of the screen. The cursor
// goes to 1;1 and sixel scrolling is turned off for the image (DECSDM set,
// CSI ? 80 h: as on the VT340 and xterm since patch 369, the image is placed
// at the top left and never scrolls the screen), then back to the terminal's
// default (CSI ? 80 l). The DCS declares square pixels and the picture's
// size, sets colour registers 0-15 to `colours`, and paints every pixel, six
// rows a band: the band's most frequent colour as one run across the whole
// band, then each other colour of the band as one line of runs (!n for four
// or more) over it.
std::string SixelImage(const ScaledPicture& picture, const std::array<Rgb, 16>& colours);

// The pixel rows from the top that a sixel image fills whole on a terminal
// of `rows` text rows of `cellHeight` pixels: xterm leaves out every band of
// six rows that starts below the top of its last text row, so the last band
// it shows is the one that starts at that top or the nearest above it.
int SixelRowsShown(int rows, int cellHeight);

}  // namespace gk
