#pragma once

#include "platform/platform.h"

namespace gk {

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
// Makes MapDirectory current (fatal on failure) and sets BrowseDirectory.
void EnterMapDirectory(Platform& platform);

}  // namespace gk
