// The game's ten text macros in GORVASH.CFG, shown and edited.
#pragma once

#include "platform/platform.h"

namespace gk {

// The game's ten text macros, the lines "GorvashMacro#0" to "GorvashMacro#9"
// of GORVASH.CFG: shows them and replaces the one the player picks by a
// digit, until Esc or Enter. The file is edited directly, line by line.
void EditMacros(Platform& platform);

}  // namespace gk
