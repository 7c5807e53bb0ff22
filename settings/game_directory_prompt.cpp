/*
 * Asks for the game's directory until one holding gk.exe is given; an empty answer ends the
 * program. When PromptGameDirectory returns, MapperSettings.GameDirectory therefore names a
 * directory where the game was found, without a trailing separator. The setting is overwritten
 * before it is tested, and the next screen shows it as current only if it passes the same test.
 */
#include "settings/dos_path.h"
#include "settings/end_program.h"
#include "settings/file_helpers.h"
#include "settings/mapper_settings.h"
#include "settings/path_prompt_screen.h"
#include "settings/path_prompts.h"
#include "settings/screen_message.h"
#include "textui/screen.h"

namespace gk {

namespace {
// Adds the separator itself, so the directory should come without one. An empty directory would
// test "\gk.exe" in the root of the current drive, which is why the callers deal with the empty
// case first.
bool HoldsGame(Platform& platform, std::string_view directory) {
  return FileExists(platform, std::string(directory) + "\\gk.exe");
}

PathPromptScreen GameDirectoryScreen(Platform& platform) {
  PathPromptScreen screen;
  const Text<67>& current = MapperSettings.GameDirectory;
  if (!current.Empty() && HoldsGame(platform, current)) {
    screen.status = "Current directory -> " + current.Str();
    screen.statusAttribute = 0x6F;
  } else {
    screen.status = "Leave blank - if you don't know";
  }
  screen.heading = "Enter full path of Gorvash Kelbrun";
  screen.headingColumn = 24;
  screen.example = "Example -> c:\\games\\gorvash";
  screen.exampleColumn = 27;
  screen.barColumn = 23;
  screen.barCells = 36;
  return screen;
}

[[noreturn]] void EndOnEmptyAnswer(Platform& platform) {
  platform.console.SetForeground(7);
  platform.console.ClearScreen();
  WriteClearedScreenMessage(platform, "  You shouldn't drink too much whiskey, when you play !");
  platform.console.WriteLine();
  EndProgram(platform, 0);
}
}  // namespace

void PromptGameDirectory(Platform& platform) {
  for (;;) {
    // The answer "c:\games\" is stored as "c:\games", so the test looks for "c:\games\gk.exe".
    MapperSettings.GameDirectory.Assign(
        WithoutTrailingSeparator(ShowPathPrompt(platform, GameDirectoryScreen(platform))));
    // This call does not return, so the test below sees a non-empty directory.
    if (MapperSettings.GameDirectory.Empty()) EndOnEmptyAnswer(platform);
    if (HoldsGame(platform, MapperSettings.GameDirectory)) return;
    ShowCursor(platform, false);
    ErrorBuzz(platform);
    platform.console.GotoXY(30, 15);
    platform.console.WriteLine("GK.EXE not found !");
    SetCellAttributes(platform, 30, 15, 29, 0x8C);
    PauseOnComplaint(platform);
  }
}

}  // namespace gk
