// Messages on the cleared screen, and ending the program.
#include "settings/screen_message.h"

#include <cstdlib>
#include <string>

namespace gk {

[[noreturn]] void EndProgram(Platform& platform, int code) {
  platform.process.Exit(code);
  std::abort();  // Exit never returns; the compiler cannot see that through a virtual call
}

void WriteClearedScreenMessage(Platform& platform, std::string_view text) {
  platform.console.Write("\n\n\r" + std::string(text));
  platform.console.WriteLine();
}

[[noreturn]] void EndGameConfigNotFound(Platform& platform) {
  platform.console.ClearScreen();
  WriteClearedScreenMessage(platform, "  GORVASH.CFG not found !");
  EndProgram(platform, 0);
}

}  // namespace gk
