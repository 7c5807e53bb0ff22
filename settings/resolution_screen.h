// The game's screen resolution: the resolution screen (key R) and the check
// before every game start.
#pragma once

#include <string>

#include "platform/platform.h"

namespace gk {

// Raised only while the network start (F4) runs its checks: the start then
// requires the IPX driver.
inline bool NetworkStart = false;

// Lists the normal mode and the 256-colour VESA modes, sorted; Enter writes
// the chosen one's ScreenMode, ScreenWidth and ScreenHeight lines into
// GORVASH.CFG, Esc writes nothing. A configured resolution that this machine
// does not offer is first switched to the normal mode.
void SelectResolution(Platform& platform);

// Returns when the game may start; ends the program when a network start
// finds no IPX driver or the configured resolution is not offered. A
// configuration without a width or height line counts as the normal mode:
// the game then starts in its default mode.
void PreLaunchCheck(Platform& platform);

}  // namespace gk
