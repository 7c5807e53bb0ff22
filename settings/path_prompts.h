#pragma once

#include "platform/platform.h"

namespace gk {

// The full-screen prompts for the paths the Mapper cannot do without. Each
// insists until it has a usable answer; they change only their fields of
// the settings record and do not save it.

// Returns when GameDirectory holds "gk.exe"; an empty answer ends the
// program (exit code 0).
void PromptGameDirectory(Platform& platform);

// Returns when MapDirectory names an existing directory (created on
// request; an empty answer takes the game directory); MapRootDirectory
// then equals it.
void PromptMapDirectory(Platform& platform);

// Returns when ExternalProgram is empty (no external program) or names an
// existing file; ExternalProgramName is then its name without extension, in
// capitals.
void PromptExternalProgram(Platform& platform);

}  // namespace gk
