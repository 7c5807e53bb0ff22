// The Mapper's main loop: each pass's text screen, its start-up checks, and the restart prompt.
#include "shell/main_loop.h"

#include <string>

#include "platform/keyboard.h"
#include "settings/files/current_directory.h"
#include "settings/files/dos_path.h"
#include "settings/files/file_helpers.h"
#include "settings/key_value_file.h"
#include "settings/mapper_settings.h"
#include "settings/path_prompts.h"
#include "settings/screen_message.h"
#include "settings/session_state.h"
#include "shell/launch_defaults.h"
#include "shell/main_menu.h"
#include "shell/main_screen.h"
#include "textui/screen.h"
#include "video/vesa_modes.h"

namespace gk {

void InitScreen(Platform& platform) {
  platform.process.DisableBreakCheck();
  platform.video.SetMode(VideoMode::Text80x25);
  platform.console.SetAttribute(0x0F);
}

namespace {

bool SettingsFileExists(Platform& platform) {
  return FileExists(platform, MapperDirectory.Str() + "\\" + kSettingsFileName);
}

// An empty directory field (a record that never held one, such as after a
// damaged settings file) would count as existing and leave the browser at
// the root of the drive; it counts as gone instead.
bool UsableDirectory(Platform& platform, const Text<67>& directory) {
  return !directory.Empty() && DirectoryExists(platform, directory);
}

// A rewrite cut off between its delete and its rename leaves a game's file
// only in its temporary file; it is put back before anything reads it.
void RestoreGameFiles(Platform& platform) {
  RestoreFromTemporary(platform, MapperSettings.GameDirectory.Str() + "\\gorvash.cfg");
  RestoreFromTemporary(platform, MapperSettings.GameDirectory.Str() + "\\commit.dat");
}

// A stored map directory that is gone falls back to its root silently; when
// the root is gone too the player names a new one.
void CheckStoredMapDirectory(Platform& platform) {
  if (UsableDirectory(platform, MapperSettings.MapDirectory)) return;
  if (UsableDirectory(platform, MapperSettings.MapRootDirectory)) {
    MapperSettings.MapDirectory = MapperSettings.MapRootDirectory.View();
    return;
  }
  platform.console.ClearScreen();
  ShowCursor(platform, false);
  WriteClearedScreenMessage(platform, "  Map-Directory has changed !");
  Pause(platform, kRefusalPauseMs);
  PromptMapDirectory(platform);
}
}  // namespace

void FindMapperDirectory(Platform& platform) {
  MapperDirectory.Assign(WithoutTrailingSeparator(SplitPath(platform.process.OwnPath()).directory));
}

void LocateGameDirectory(Platform& platform) {
  if (FileExists(platform, ".\\gk.exe")) {
    MapperSettings.GameDirectory.Assign(CurrentDirectoryPath(platform));
    return;
  }
  if (FileExists(platform, MapperSettings.GameDirectory.Str() + "\\gk.exe")) return;
  PromptGameDirectory(platform);
  if (SettingsFileExists(platform)) SaveMapperSettings(platform);
}

void RequireGameConfig(Platform& platform) {
  if (FileExists(platform, MapperSettings.GameDirectory.Str() + "\\gorvash.cfg")) return;
  platform.console.SetAttribute(0x07);
  platform.console.ClearScreen();
  WriteClearedScreenMessage(platform, "  GORVASH.CFG not found !");
  platform.console.WriteLine();
  platform.process.Exit(0);
}

void RunStartupChecks(Platform& platform) {
  FindMapperDirectory(platform);
  RecoverInterruptedSave(platform);
  // A damaged settings file in the first pass leaves a record that holds
  // nothing: the pass goes on as a first run from the directory it was
  // started in, so that the defaults hold and not empty texts. In later
  // passes the record keeps the last pass's values.
  const std::string startDirectory = CurrentDirectoryPath(platform);
  const bool exists = SettingsFileExists(platform);
  const bool stored = exists && (LoadMapperSettings(platform) || !FirstPass);
  FirstPass = false;
  if (!stored) {
    if (exists) ChangeCurrentDirectory(platform, startDirectory);
    LocateGameDirectory(platform);
    RestoreGameFiles(platform);
    RequireGameConfig(platform);
    PromptMapDirectory(platform);
    EnterMapDirectory(platform);
    return;
  }
  LocateGameDirectory(platform);
  RestoreGameFiles(platform);
  RequireGameConfig(platform);
  CheckStoredMapDirectory(platform);
  SaveMapperSettings(platform);
  EnterMapDirectory(platform);
}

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

namespace {
void MainScreenAndMenu(Platform& platform) {
  DrawMainScreen(platform);
  RunMainMenu(platform);
}
}  // namespace

[[noreturn]] void RunMapper(Platform& platform) {
  // Once per process: later passes keep the modes found now.
  DiscoverVesaModes(platform);
  FadeInPending = true;
  RunMainLoop(platform, MainScreenAndMenu);
}

}  // namespace gk
