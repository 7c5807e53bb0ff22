// The settings record, stored as DAVERAVE.INI.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/platform.h"
#include "textui/bounded_text.h"

namespace gk {

// Everything the Mapper remembers between runs, stored byte for byte as the
// whole content of DAVERAVE.INI (little-endian, no padding). Each text is a
// length byte and its characters; the bytes behind a text are kept as read.
struct MapperSettingsRecord {
  Text<67> GameDirectory;
  Text<67> MapDirectory;
  Text<67> MapRootDirectory;
  Text<79> UsermapPath;
  Text<6> SocketNumber;
  Text<1> NumPlayers;
  Text<10> PlayerName;
  Text<14> GameType;
  Text<1> Skill;
  Text<1> Episode;
  Text<1> Level;
  Text<12> UsermapName;
  Text<79> ExternalProgram;
  Text<8> ExternalProgramName;
  std::uint8_t NoMonsters = 0;
  std::uint8_t RecordDemo = 0;
  // 0 = never, 1 = always, 2 = ask each time.
  std::uint8_t FakeMultiplayerAI = 0;
};

inline constexpr std::size_t kMapperSettingsSize = 430;
static_assert(sizeof(MapperSettingsRecord) == kMapperSettingsSize);
static_assert(offsetof(MapperSettingsRecord, UsermapPath) == 204);
static_assert(offsetof(MapperSettingsRecord, SocketNumber) == 284);
static_assert(offsetof(MapperSettingsRecord, PlayerName) == 293);
static_assert(offsetof(MapperSettingsRecord, UsermapName) == 325);
static_assert(offsetof(MapperSettingsRecord, ExternalProgram) == 338);
static_assert(offsetof(MapperSettingsRecord, ExternalProgramName) == 418);
static_assert(offsetof(MapperSettingsRecord, NoMonsters) == 427);
static_assert(offsetof(MapperSettingsRecord, FakeMultiplayerAI) == 429);

// The one record, in memory for the whole run.
inline MapperSettingsRecord MapperSettings;

// The settings file in the Mapper's directory, as it is opened and created.
inline constexpr const char* kSettingsFileName = "daverave.ini";

// Replaces the record with the file's. A damaged file is reported on the
// console and deleted; the record then keeps what it held. Leaves the
// Mapper's directory current.
void LoadMapperSettings(Platform& platform);
// Writes the record as the whole file. Every failure is fatal. Leaves the
// Mapper's directory current.
void SaveMapperSettings(Platform& platform);

}  // namespace gk
