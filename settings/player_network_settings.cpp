// The player name, players and socket in the game's files.
#include "settings/player_network_settings.h"

#include <string>

#include "settings/commit_file.h"
#include "settings/files/file_helpers.h"
#include "settings/key_value_file.h"
#include "settings/mapper_settings.h"
#include "settings/screen_message.h"

namespace gk {

namespace {
// Rewrites the line of `replaceKey` when the value read with `readKey`
// differs from `wanted`.
void SyncLine(Platform& platform, const std::string& file, std::string_view readKey,
              std::string_view replaceKey, const std::string& wanted) {
  if (ReadKeyValue(platform, file, readKey) == wanted) return;
  ReplaceKeyLine(platform, file, replaceKey, std::string(readKey) + wanted);
}
}  // namespace

void SyncPlayerAndNetworkSettings(Platform& platform) {
  const std::string game = MapperSettings.GameDirectory.Str();
  const std::string config = game + "\\gorvash.cfg";
  if (!FileExists(platform, config)) EndGameConfigNotFound(platform);
  SyncLine(platform, config, "PlayerName = ", "PlayerName",
           "\"" + MapperSettings.PlayerName.Str() + "\"");
  EnsureCommitFile(platform);
  const std::string commit = game + "\\commit.dat";
  SyncLine(platform, commit, "NUMPLAYERS = ", "NUMPLAYERS =", MapperSettings.NumPlayers.Str());
  SyncLine(platform, commit, "SOCKETNUMBER = ", "SOCKETNUMBER", MapperSettings.SocketNumber.Str());
}

}  // namespace gk
