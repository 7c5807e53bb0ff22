// Messages on the cleared screen, and ending the program.
#pragma once

#include <string_view>

#include "platform/platform.h"

namespace gk {

// Ends the program with the exit code; for functions that never return.
[[noreturn]] void EndProgram(Platform& platform, int code);

// A message on the cleared screen before an end or a start: two line feeds,
// a carriage return, the text (which brings its two leading spaces), a line
// end.
void WriteClearedScreenMessage(Platform& platform, std::string_view text);

// Clears the screen, writes "  GORVASH.CFG not found !" and ends the
// program with exit code 0.
[[noreturn]] void EndGameConfigNotFound(Platform& platform);

}  // namespace gk
