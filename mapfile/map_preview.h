// The map preview: a map's walls from above as a wire-frame in 640x480 graphics.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/platform.h"

namespace gk {

// Shows the map until Esc, Enter or Tab; the arrows and the keypad digits
// pan, A/+ and Y/- zoom, C/5 recentres. Every redraw reads the walls from
// the file again. Returns in the 80x25 colour text mode. A map without
// sectors, or one that cannot be opened, returns at once.
void PreviewMap(Platform& platform, std::string_view path);

// The line between two screen points in the drawing colour, by Bresenham's
// walk along the longer axis; on a tie the minor coordinate steps. Every
// pixel is tested on its own: those off the 640x480 screen are skipped.
void DrawClippedLine(Graphics& graphics, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                     std::int16_t y2);

}  // namespace gk
