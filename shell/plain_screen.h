#pragma once

#include "platform/platform.h"

namespace gk {

// A plain stand-in for the main screen and its menu, so that the main loop,
// the restart prompt and every start-up check can be used before the real
// screen lands. Drawing it pushes the player and network values into the
// game's and COMMIT's files, as the main screen does.
void DrawPlainScreen(Platform& platform);
// Esc saves and quits, as the main menu's Esc does; any other key saves,
// clears the screen and returns to the main loop, as a game start does.
void RunPlainScreenMenu(Platform& platform);

}  // namespace gk
