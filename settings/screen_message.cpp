#include "settings/screen_message.h"

#include <string>

#include "settings/end_program.h"

namespace gk {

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
