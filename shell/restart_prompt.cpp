#include "shell/restart_prompt.h"

#include "settings/current_directory.h"
#include "settings/session_state.h"
#include "textui/keys.h"
#include "textui/screen.h"

namespace gk {

void AskRestart(Platform& platform) {
  EnterDirectory(platform, MapperDirectory);
  Console& console = platform.console;
  console.SetAttribute(0x0F);
  ShowCursor(platform, false);
  WritePadded(platform, "Press any key to restart Mapper", console.WhereX() + 1, console.WhereY(),
              0x4F);
  // An extended key restarts too; its scan code waits for the next flush.
  if (platform.keyboard.ReadKey() != key::kEsc) return;
  console.Write("\n");
  console.WriteLine();
  ShowCursor(platform, true);
  platform.process.Exit(0);
}

}  // namespace gk
