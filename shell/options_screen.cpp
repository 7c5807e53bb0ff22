// The C command: the options menu of paths and the fake multiplayer choice.
#include "shell/options_screen.h"

#include "settings/path_prompts.h"
#include "settings/session_state.h"
#include "shell/fake_multiplayer_screen.h"
#include "shell/main_loop.h"
#include "shell/main_screen.h"
#include "textui/screen.h"

namespace gk {

namespace {
using namespace main_colour;

void DrawOptionsScreen(Platform& platform) {
  platform.console.ClearScreen();
  DrawMainTitle(platform);
  WriteTitleBar(platform, 25, kTitle, "Change <1-4>          Cancel <Esc>");
  DrawDialogFrame(platform, 28, 8, 52, 13, kPanel);
  WritePadded(platform, "(1) Gorvash Directory", 30, 9, kLabel);
  WritePadded(platform, "(2) Map Directory", 30, 10, kLabel);
  WritePadded(platform, "(3) External Program", 30, 11, kLabel);
  WritePadded(platform, "(4) Fake Multiplayer", 30, 12, kLabel);
  WritePadded(platform, "Change: ", 35, 16, kValue);
  ShowCursor(platform, true);
  // Just behind the prompt: "Change: " is 8 characters from column 35, and 35 + 8 = 43.
  platform.console.GotoXY(43, 16);
}
}  // namespace

// Takes a single key and runs at most one prompt, so a second change means opening the menu again.
// Esc has no case of its own: like any key outside 1 to 4 it changes nothing.
void OptionsScreen(Platform& platform) {
  DrawOptionsScreen(platform);
  switch (platform.keyboard.ReadKey()) {
    case '1':
      PromptGameDirectory(platform);
      // Checks the new directory at once: without the game's configuration file there, the program
      // ends here and the main screen is not redrawn.
      RequireGameConfig(platform);
      break;
    case '2':
      PromptMapDirectory(platform);
      EnterMapDirectory(platform);
      break;
    case '3':
      PromptExternalProgram(platform);
      break;
    case '4':
      FakeMultiplayerScreen(platform);
      break;
    default:
      break;
  }
  // Clears the whole screen first, so the prompts need not remove what they drew.
  DrawMainScreen(platform);
}

}  // namespace gk
