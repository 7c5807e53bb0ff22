/*
 * Shows or hides the text cursor by setting its shape; a start value of 0x20 switches it off.
 */
#include "textui/screen.h"

namespace gk {

namespace {
constexpr std::uint8_t kUnderlineStart = 0x06;
constexpr std::uint8_t kHiddenStart = 0x20;
constexpr std::uint8_t kUnderlineEnd = 0x07;
}  // namespace

void ShowCursor(Platform& platform, bool visible) {
  platform.video.SetCursorShape(visible ? kUnderlineStart : kHiddenStart, kUnderlineEnd);
}

}  // namespace gk
