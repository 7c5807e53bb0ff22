#pragma once

#include "platform/platform.h"

namespace gk {

// Esc in the main menu: saves the settings, fades the screen to black,
// clears it, brings the colours back and ends the program with exit code 0
// through Process::Exit, which does not return.
void QuitMapper(Platform& platform);

}  // namespace gk
