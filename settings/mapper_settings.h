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
// console and deleted; the record then keeps what it held and the result is
// false. Leaves the Mapper's directory current.
bool LoadMapperSettings(Platform& platform);
// Writes the record as the whole file, through daverave.new: written,
// flushed to the disk, then renamed over the settings file. Every failure is
// fatal; one that comes while the stored file is still whole removes
// daverave.new. Leaves the Mapper's directory current.
void SaveMapperSettings(Platform& platform);
// A save cut off between deleting the settings file and renaming
// daverave.new leaves the record only there: when the settings file is
// missing and daverave.new holds a whole record, it takes the file's place.
// Leaves the current directory as it was; a failing rename is fatal.
void RecoverInterruptedSave(Platform& platform);

}  // namespace gk
