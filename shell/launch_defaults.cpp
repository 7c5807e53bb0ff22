// The default launch options, under the stored settings.
#include "shell/launch_defaults.h"

#include <string>

#include "settings/files/file_helpers.h"
#include "settings/key_value_file.h"
#include "settings/mapper_settings.h"
#include "settings/session_state.h"

namespace gk {

namespace {
// The game's own player name: the quoted value of its configuration line.
std::string GamePlayerName(Platform& platform) {
  std::string name = ReadKeyValue(platform, MapperSettings.GameDirectory.Str() + "\\gorvash.cfg",
                                  "PlayerName = \"");
  if (name.empty()) return "Nobody";
  name.pop_back();  // the closing quote
  return name;
}
}  // namespace

void ApplyLaunchDefaults(Platform& platform) {
  MapperSettingsRecord& s = MapperSettings;
  s.PlayerName.Assign(GamePlayerName(platform));
  s.NumPlayers.Assign("2");
  s.SocketNumber.Assign("0x8849");
  s.GameType.Assign("Gorvash Match");
  s.Skill.Assign("2");
  s.Episode.Assign("");
  s.Level.Assign("");
  s.NoMonsters = 0;
  s.RecordDemo = 0;
  s.UsermapPath.Assign("");
  s.ExternalProgram.Assign("");
  s.UsermapName.Assign("none");
  WarpTitle.Assign("none");
  if (FileExists(platform, MapperDirectory.Str() + "\\" + kSettingsFileName)) {
    LoadMapperSettings(platform);
  }
}

}  // namespace gk
