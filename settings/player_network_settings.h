// The player name, players and socket in the game's files.
#pragma once

#include "platform/platform.h"

namespace gk {

// The player name lives in the game's GORVASH.CFG too, and the number of
// players and the socket in COMMIT's COMMIT.DAT, both in the game directory.

// Makes the three lines agree with the settings record, rewriting only the
// lines that differ. Without GORVASH.CFG the program ends (exit code 0).
void SyncPlayerAndNetworkSettings(Platform& platform);

}  // namespace gk
