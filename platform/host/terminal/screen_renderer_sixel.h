// The graphics picture as DEC sixel graphics.
#pragma once

#include <array>
#include <string>

#include "platform/host/terminal/screen_renderer_scaled_picture.h"
#include "platform/host/terminal/terminal_colours.h"

namespace gk {

// The picture as sixel graphics at the cursor, with sixel scrolling on
// (DECSDM reset, CSI ? 80 l) so that the image is placed there; the cursor
// then stands on its last row, and an image reaching into the screen's last
// row scrolls the screen. The DCS declares square pixels and the picture's
// size, and defines a colour register for each colour the picture shows (by
// its value in percent), the most used lowest. Where the picture shows black,
// register 0 is black and its pixels are left out: the declared area starts
// in register 0. Each band of six rows paints the band's other registers,
// the most used first, as lines of runs (!n for four or more); a line may
// paint columns a later line paints over, so that its runs are longer. Where
// it is shorter, a band is sent instead as passes from its left edge that
// change register between runs (`#n` in the middle of a line), each column
// painted once per pass. The register selected last stays selected into the
// next band, and the bands after the last painted one are left out.
std::string SixelImage(const ScaledPicture& picture, const std::array<Rgb, 16>& colours);

}  // namespace gk
