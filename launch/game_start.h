// The three game starts: GK.EXE alone (F2), in fake multiplayer (F3), and
// COMMIT.EXE for the network game (F4), and the check before each.
#pragma once

#include "platform/platform.h"

namespace gk {

// Raised only while the network start (F4) runs its checks: the start then
// requires the IPX driver.
inline bool NetworkStart = false;

// Returns when the game may start; ends the program when a network start
// finds no IPX driver or the configured resolution is not offered.
void PreLaunchCheck(Platform& platform);

// Puts the launch values back as a fresh process has them.
void ResetLaunchState();

// Each clears the screen, raises FadeInPending, builds the command line from
// the launch options, makes the game directory current (it stays current)
// and runs the program, waiting for it to end.
void StartSinglePlayer(Platform& platform);
// Adds computer players as FakeMultiplayerAI says: always, never, or asked.
void StartFakeMultiplayer(Platform& platform);
// Sets COMMIT.DAT's "COMMTYPE = 3" first.
void StartNetworkGame(Platform& platform);

}  // namespace gk
