#pragma once

#include "platform/platform.h"

namespace gk {

// The screen a pass shows once its checks are done: it returns when the
// player has started a program (or a start was refused), and it may end
// the program itself.
using PassScreen = void (*)(Platform& platform);

// The main loop: each pass sets up the text screen, runs the start-up
// checks, resets the launch options, shows the screen and then asks
// whether to restart. Never returns.
[[noreturn]] void RunMainLoop(Platform& platform, PassScreen screen);

}  // namespace gk
