// The three game starts: GK.EXE alone (F2), in fake multiplayer (F3), and
// COMMIT.EXE for the network game (F4).
#pragma once

#include "platform/platform.h"

namespace gk {

// Each clears the screen, raises FadeInPending, builds the command line from
// the launch options, makes the game directory current (it stays current)
// and runs the program, waiting for it to end.
void StartSinglePlayer(Platform& platform);
// Adds computer players as FakeMultiplayerAI says: always, never, or asked.
void StartFakeMultiplayer(Platform& platform);
// Sets COMMIT.DAT's "COMMTYPE = 3" first.
void StartNetworkGame(Platform& platform);

}  // namespace gk
