#pragma once

#include <string_view>

#include "settings/mapper_settings.h"

namespace gk::testing {

// The settings record of the tests' player Ann as a pass of the main loop
// leaves it: the game and map directories given, the launch defaults.
inline MapperSettingsRecord AnnsSettings(std::string_view gameDirectory,
                                         std::string_view mapDirectory) {
  MapperSettingsRecord record;
  record.GameDirectory = gameDirectory;
  record.MapDirectory = mapDirectory;
  record.MapRootDirectory = mapDirectory;
  record.PlayerName = "Ann";
  record.NumPlayers = "2";
  record.SocketNumber = "0x8849";
  record.GameType = "Gorvash Match";
  record.Skill = "2";
  record.UsermapName = "none";
  return record;
}

}  // namespace gk::testing
