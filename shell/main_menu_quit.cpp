/*
 * Leaves the program from the main menu, keeping the palette in SavedPalette so that the fade to
 * black can be undone before the exit.
 */
#include "shell/main_menu_quit.h"

#include "settings/current_directory.h"
#include "settings/mapper_settings.h"
#include "settings/session_state.h"
#include "shell/main_screen.h"
#include "textui/screen.h"

namespace gk {

namespace {
constexpr std::uint8_t kFadeOutSteps = 60;
constexpr std::uint8_t kLightGreyOnBlack = 0x07;
}  // namespace

void QuitMapper(Platform& platform) {
  SaveMapperSettings(platform);
  ReadPalette(platform, SavedPalette, 0, 255);
  FadeOut(platform, SavedPalette, 0, 255, kFadeOutSteps);
  platform.console.SetAttribute(kLightGreyOnBlack);
  platform.console.ClearScreen();
  // The colours come back after the clearing, not before it, or the old picture would flash up
  // again.
  WritePalette(platform, SavedPalette, 0, 255);
  ShowCursor(platform, true);
  EnterDirectory(platform, MapperDirectory);
  platform.process.Exit(0);
}

}  // namespace gk
