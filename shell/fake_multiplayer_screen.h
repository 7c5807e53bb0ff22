// The fake multiplayer choice: never, always or ask me.
#pragma once

#include "platform/platform.h"

namespace gk {

// Whether the fake multiplayer start adds computer players: F moves the
// choice on (never, always, ask me), Enter or Esc keeps it. The value
// changes in memory at once; there is no cancel.
void FakeMultiplayerScreen(Platform& platform);

}  // namespace gk
