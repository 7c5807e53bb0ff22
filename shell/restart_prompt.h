#pragma once

#include "platform/platform.h"

namespace gk {

// Makes the Mapper's directory current and asks "Press any key to restart
// Mapper" just right of where the cursor stands. Esc ends the program; any
// other key returns, and the main loop begins its next pass.
void AskRestart(Platform& platform);

}  // namespace gk
