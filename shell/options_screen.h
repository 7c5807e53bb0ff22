// The C command: the options menu of paths and the fake multiplayer choice.
#pragma once

#include "platform/platform.h"

namespace gk {

// The C command: a menu of the game directory, the map directory, the
// external program and the fake multiplayer choice. Ends by drawing the
// main screen; nothing is saved here.
void OptionsScreen(Platform& platform);

}  // namespace gk
