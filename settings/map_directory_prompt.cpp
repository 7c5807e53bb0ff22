/*
 * Asks for the map directory until it exists or has been created. MapDirectory takes each answer
 * at once, while MapRootDirectory follows only when the answer is accepted. The screen shows
 * MapRootDirectory, so a refused answer does not appear there as the current one. Testing a
 * directory also makes it current, both for the screen and for the answer.
 */
#include "settings/dos_path.h"
#include "settings/file_helpers.h"
#include "settings/mapper_settings.h"
#include "settings/path_prompt_screen.h"
#include "settings/path_prompts.h"
#include "textui/screen.h"
#include "textui/text_helpers.h"

namespace gk {

namespace {
PathPromptScreen MapDirectoryScreen(Platform& platform) {
  PathPromptScreen screen;
  const Text<67>& current = MapperSettings.MapRootDirectory;
  // DirectoryExists comes first: an existing root becomes current.
  if (DirectoryExists(platform, current) && !current.Empty()) {
    screen.status = "Current directory -> " + current.Str();
    screen.statusAttribute = 0x6F;
  } else {
    screen.status = "Leave blank if you want " + UpperCase(MapperSettings.GameDirectory);
  }
  screen.heading = "Enter full path of the MAPS";
  screen.headingColumn = 27;
  screen.example = "Example -> c:\\gorvash\\maps";
  screen.exampleColumn = 28;
  screen.barColumn = 26;
  screen.barCells = 29;
  return screen;
}

// Z counts as yes because Y and Z trade places between the German and the US keyboard layout. Any
// other key means no.
bool IsYes(std::uint8_t key) {
  return key == 'y' || key == 'Y' || key == 'z' || key == 'Z';
}

// Offers to create the missing MapDirectory; true when it exists afterwards.
bool OfferToCreate(Platform& platform) {
  // Takes the path from the setting, so the caller must store the answer first.
  const std::string directory = MapperSettings.MapDirectory.Str();
  ShowCursor(platform, false);
  ErrorBuzz(platform);
  WriteTitleBar(platform, 15, 0x0C, "Directory " + UpperCase(directory) + " does not exist !");
  WriteTitleBar(platform, 17, 0x0F, "Should I create it [y/n] ?");
  if (!IsYes(platform.keyboard.ReadKey())) return false;
  // Creating the directory does not enter it, unlike the successful DirectoryExists test that
  // spares the player this question.
  if (platform.files.MakeDirectory(directory) == kDosOk) return true;
  ErrorBuzz(platform);
  WriteTitleBar(platform, 21, 0x0C, "Error: Could not create " + directory);
  PauseOnComplaint(platform);
  return false;
}
}  // namespace

void PromptMapDirectory(Platform& platform) {
  for (;;) {
    const std::string answer =
        WithoutTrailingSeparator(ShowPathPrompt(platform, MapDirectoryScreen(platform)));
    // An empty answer stands for the game's directory, as the status line offers; the setting is
    // replaced in that case too.
    MapperSettings.MapDirectory.Assign(answer.empty() ? MapperSettings.GameDirectory.View()
                                                      : answer);
    // The offer is made only if the test fails. When it is declined or creating fails, the
    // question is asked again.
    if (DirectoryExists(platform, MapperSettings.MapDirectory) || OfferToCreate(platform)) {
      MapperSettings.MapRootDirectory = MapperSettings.MapDirectory.View();
      return;
    }
  }
}

}  // namespace gk
