/*
 * Puts the console into a known text state before a pass draws.
 */
#include "shell/init_screen.h"

namespace gk {

void InitScreen(Platform& platform) {
  platform.process.DisableBreakCheck();
  platform.video.SetMode(VideoMode::Text80x25);
  platform.console.SetAttribute(0x0F);
}

}  // namespace gk
