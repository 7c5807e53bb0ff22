// The main menu behind the main screen.
#pragma once

#include "platform/platform.h"

namespace gk {

// The key loop behind the main screen: each key edits one launch option in
// place or opens another screen. Returns to the main loop after a command
// that starts a program; Esc ends the program from here.
void RunMainMenu(Platform& platform);

}  // namespace gk
