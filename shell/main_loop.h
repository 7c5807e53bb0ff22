// The main loop and the steps of each pass: text screen, start-up checks, restart prompt.
#pragma once

#include "platform/platform.h"

namespace gk {

// The Mapper: process start, then the main loop until the program ends
// through the platform. Never returns.
[[noreturn]] void RunMapper(Platform& platform);

// The screen a pass shows once its checks are done: it returns when the
// player has started a program (or a start was refused), and it may end
// the program itself.
using PassScreen = void (*)(Platform& platform);

// The main loop: each pass sets up the text screen, runs the start-up
// checks, resets the launch options, shows the screen and then asks
// whether to restart. Never returns.
[[noreturn]] void RunMainLoop(Platform& platform, PassScreen screen);

// The text screen of a pass: no break check, the 80x25 colour text mode
// (a fresh, cleared screen), white on black.
void InitScreen(Platform& platform);

// The checks at the start of every pass of the main loop: the Mapper's own
// directory, the settings file or the first-run prompts, the game directory,
// the game's configuration file and the map directory.
void RunStartupChecks(Platform& platform);

// MapperDirectory: the directory of the program's own path, without its
// trailing backslash ("C:" for a program in the root of C:).
void FindMapperDirectory(Platform& platform);
// GameDirectory: the current directory when it holds "gk.exe", else the
// stored one when it does, else the game-directory prompt.
void LocateGameDirectory(Platform& platform);
// Ends the program with "  GORVASH.CFG not found !" when the game directory
// has no "gorvash.cfg".
void RequireGameConfig(Platform& platform);

// Makes the Mapper's directory current and asks "Press any key to restart
// Mapper" just right of where the cursor stands. Esc ends the program; any
// other key returns, and the main loop begins its next pass.
void AskRestart(Platform& platform);

}  // namespace gk
