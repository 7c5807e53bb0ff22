#include "shell/mapper_main.h"

#include "settings/session_state.h"
#include "shell/init_screen.h"
#include "shell/launch_defaults.h"
#include "shell/main_menu.h"
#include "shell/main_screen.h"
#include "shell/restart_prompt.h"
#include "shell/startup_checks.h"

namespace gk {

[[noreturn]] void RunMapper(Platform& platform) {
  FadeInPending = true;
  // Every pass starts afresh: the directories are tested and the files read
  // again; only what is in memory stays.
  for (;;) {
    InitScreen(platform);
    RunStartupChecks(platform);
    ApplyLaunchDefaults(platform);
    DrawMainScreen(platform);
    RunMainMenu(platform);
    AskRestart(platform);
  }
}

}  // namespace gk
