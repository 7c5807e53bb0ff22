#include "shell/main_loop.h"

#include "shell/init_screen.h"
#include "shell/launch_defaults.h"
#include "shell/restart_prompt.h"
#include "shell/startup_checks.h"

namespace gk {

[[noreturn]] void RunMainLoop(Platform& platform, PassScreen screen) {
  // Every pass starts afresh: the directories are tested and the files read
  // again; only what is in memory stays.
  for (;;) {
    InitScreen(platform);
    RunStartupChecks(platform);
    ApplyLaunchDefaults(platform);
    screen(platform);
    AskRestart(platform);
  }
}

}  // namespace gk
