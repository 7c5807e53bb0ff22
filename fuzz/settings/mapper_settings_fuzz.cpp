// Fuzzes the settings record loader and saver with any DAVERAVE.INI.
#include <algorithm>
#include <cstring>

#include "fuzz/support/fuzz_support.h"
#include "settings/files/file_helpers.h"
#include "settings/mapper_settings.h"
#include "settings/session_state.h"

namespace gk::fuzz {

namespace {
// Where each text's length byte stands, and its maximum.
struct TextField {
  std::size_t offset;
  std::uint8_t maximum;
};
constexpr TextField kTextFields[] = {{0, 67},  {68, 67},  {136, 67}, {204, 79}, {284, 6},
                                     {291, 1}, {293, 10}, {304, 14}, {319, 1},  {321, 1},
                                     {323, 1}, {325, 12}, {338, 79}, {418, 8}};

std::string RecordBytes(const MapperSettingsRecord& record) {
  std::string bytes(kMapperSettingsSize, '\0');
  std::memcpy(bytes.data(), &record, kMapperSettingsSize);
  return bytes;
}
}  // namespace

std::vector<std::string> FuzzSeeds() {
  MapperSettingsRecord record;
  record.GameDirectory.Assign("C:\\GAMES\\GK");
  record.MapDirectory.Assign("C:\\GAMES\\GK\\MAPS\\NEW");
  record.MapRootDirectory.Assign("C:\\GAMES\\GK\\MAPS");
  record.UsermapPath.Assign("C:\\GAMES\\GK\\MAPS\\NEW\\CASTLE.MAP");
  record.SocketNumber.Assign("0x8849");
  record.NumPlayers.Assign("4");
  record.PlayerName.Assign("Ann");
  record.GameType.Assign("Cooperative");
  record.Skill.Assign("3");
  record.Episode.Assign("9");
  record.UsermapName.Assign("CASTLE");
  record.ExternalProgramName.Assign("GKBUILD");
  record.FakeMultiplayerAI = 2;
  const std::string whole = RecordBytes(record);
  std::string overlong = whole;
  overlong[0] = '\xff';  // a length byte beyond its field
  return {whole, whole.substr(0, 429), whole + "x", overlong, ""};
}

}  // namespace gk::fuzz

// A file of at least 430 bytes loads into valid texts and saves back as
// 430 bytes; a shorter one is reported, deleted, and waits for a key.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace gk;
  using namespace gk::fuzz;
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  ResetSettingsState();
  ResetFilesState();
  VirtualPlatform machine;
  const auto file = machine.HostPath("MAPPER/daverave.ini");
  WriteFileBytes(file, content);
  MapperDirectory.Assign("C:\\MAPPER");
  machine.PushKey(' ');  // answers the report of a damaged file
  bool loaded = false;
  machine.Run([&](Platform& p) { loaded = LoadMapperSettings(p); });
  Require(loaded == (size >= kMapperSettingsSize), "a file loads exactly when it holds a record");
  Require(loaded == std::filesystem::exists(file), "a damaged file is deleted, a whole one kept");
  Require(machine.keyboard.Remaining() == (loaded ? 1u : 0u), "only a damaged file waits");
  machine.Run(SaveMapperSettings);
  const std::string saved = ReadFileBytes(file);
  Require(saved.size() == kMapperSettingsSize, "a save writes one record");
  if (loaded) {
    // Every byte as read, but length bytes beyond their field's maximum.
    for (std::size_t at = 0; at < kMapperSettingsSize; ++at) {
      const auto byte = static_cast<std::uint8_t>(content[at]);
      std::uint8_t expected = byte;
      for (const TextField& field : kTextFields) {
        if (field.offset == at) expected = std::min(byte, field.maximum);
      }
      Require(static_cast<std::uint8_t>(saved[at]) == expected, "bytes kept as read");
    }
  }
  ResetSettingsState();
  ResetFilesState();
  return 0;
}
