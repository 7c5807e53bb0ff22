// The game's screen resolution: the resolution screen (key R) and the check
// of the configured one before every game start.
#pragma once

#include <string>

#include "platform/platform.h"

namespace gk {

// Lists the normal mode and the 256-colour VESA modes, sorted; Enter writes
// the chosen one's ScreenMode, ScreenWidth and ScreenHeight lines into
// GORVASH.CFG, Esc writes nothing. A configured resolution that this machine
// does not offer is first switched to the normal mode.
void SelectResolution(Platform& platform);

// Returns when the configured resolution is offered; ends the program when
// it is not. A configuration without a width or height line counts as the
// normal mode: the game then starts in its default mode.
void CheckConfiguredResolution(Platform& platform);

}  // namespace gk
