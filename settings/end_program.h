#pragma once

#include "platform/platform.h"

namespace gk {

// Ends the program with the exit code; for functions that never return.
[[noreturn]] void EndProgram(Platform& platform, int code);

}  // namespace gk
