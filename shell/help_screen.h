// The help screen: the key help in 80x50 and the dotted banner on its sine wave below it.
#pragma once

#include "platform/platform.h"

namespace gk {

// The key help in the 80x50 text mode with the banner scroller below it,
// until a key is pressed. Returns in the 80x25 colour text mode with the
// character of that key consumed (the scan code of a key without one stays
// waiting for the caller).
void ShowHelpScreen(Platform& platform);

}  // namespace gk
