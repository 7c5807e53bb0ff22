/*
 * Starts the main loop with a pass made of two steps, drawing the main screen and then running its
 * key loop.
 */
#include "shell/mapper_main.h"

#include "settings/session_state.h"
#include "shell/main_loop.h"
#include "shell/main_menu.h"
#include "shell/main_screen.h"

namespace gk {

namespace {
void MainScreenAndMenu(Platform& platform) {
  DrawMainScreen(platform);
  RunMainMenu(platform);
}
}  // namespace

[[noreturn]] void RunMapper(Platform& platform) {
  // Raised once, outside the loop, so the fade-in belongs to the first main screen.
  FadeInPending = true;
  RunMainLoop(platform, MainScreenAndMenu);
}

}  // namespace gk
