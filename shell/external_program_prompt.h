#pragma once

#include "platform/platform.h"

namespace gk {

// Asks for the external program's full path. Returns when ExternalProgram is
// empty (no external program) or names an existing file; ExternalProgramName
// is then its name without extension, in capitals.
void PromptExternalProgram(Platform& platform);

}  // namespace gk
