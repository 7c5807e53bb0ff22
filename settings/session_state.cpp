// The state of the run besides the settings record.
#include "settings/session_state.h"

#include "settings/files/current_directory.h"
#include "settings/files/dos_path.h"
#include "settings/mapper_settings.h"

namespace gk {

void EnterMapDirectory(Platform& platform) {
  MapperSettings.MapDirectory.Assign(WithoutTrailingSeparator(MapperSettings.MapDirectory));
  EnterDirectory(platform, MapperSettings.MapDirectory);
  // Read back only after EnterDirectory has made the change, so this follows the directory
  // actually entered, not the text of the setting. Stripping before appending keeps a single
  // backslash when the path already ends in one.
  BrowseDirectory.Assign(WithoutTrailingSeparator(CurrentDirectoryPath(platform)) + "\\");
}

void ResetSettingsState() {
  MapperSettings = MapperSettingsRecord{};
  MapperDirectory = Text<67>{};
  BrowseDirectory = Text<67>{};
  FadeInPending = false;
  WarpTitle = Text<20>{};
  FirstPass = true;
}

}  // namespace gk
