// The settings record, stored as DAVERAVE.INI.
#include "settings/mapper_settings.h"

#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "settings/files/current_directory.h"
#include "settings/files/file_helpers.h"
#include "settings/session_state.h"
#include "textui/screen.h"

namespace gk {

namespace {
// The record is written here first and then renamed to the settings file,
// so that a failing write (a full disk) leaves the stored settings intact.
constexpr const char* kNewSettingsFileName = "daverave.new";
constexpr std::uint32_t kReportPauseMs = 600;

template <std::size_t N>
void ClampLength(Text<N>& text) {
  text.length = static_cast<std::uint8_t>(text.Length());
}

// A damaged file may hold a length byte beyond its field's maximum: it is
// clamped to the maximum on reading, so the record in memory always holds
// valid texts and the next save writes valid ones.
void ClampTextLengths(MapperSettingsRecord& record) {
  ClampLength(record.GameDirectory);
  ClampLength(record.MapDirectory);
  ClampLength(record.MapRootDirectory);
  ClampLength(record.UsermapPath);
  ClampLength(record.SocketNumber);
  ClampLength(record.NumPlayers);
  ClampLength(record.PlayerName);
  ClampLength(record.GameType);
  ClampLength(record.Skill);
  ClampLength(record.Episode);
  ClampLength(record.Level);
  ClampLength(record.UsermapName);
  ClampLength(record.ExternalProgram);
  ClampLength(record.ExternalProgramName);
}

// Reads the file's first record whole; false when opening, reading a whole
// record or closing fails.
bool ReadSettingsRecord(Platform& platform, std::string_view fileName,
                        std::array<std::uint8_t, kMapperSettingsSize>& bytes) {
  DosHandle handle = 0;
  if (platform.files.Open(fileName, OpenAccess::Read, handle) != kDosOk) return false;
  std::uint32_t got = 0;
  const DosError read = platform.files.Read(handle, bytes.data(), kMapperSettingsSize, got);
  const DosError closed = platform.files.Close(handle);
  return read == kDosOk && got == kMapperSettingsSize && closed == kDosOk;
}

std::string InMapperDirectory(const char* fileName) {
  return MapperDirectory.Str() + "\\" + fileName;
}

void ReportDamagedSettingsFile(Platform& platform) {
  Console& console = platform.console;
  console.SetForeground(12);
  console.Write("\n\n\r  Problem reading DAVERAVE.INI !");
  console.WriteLine();
  console.SetForeground(15);
  console.Write("\n\r    Deleting DAVERAVE.INI -> ");
  Pause(platform, kReportPauseMs);
  CheckDos(platform, platform.files.Delete(kSettingsFileName));
  console.WriteLine("done !");
  Pause(platform, kReportPauseMs);
  ShowCursor(platform, false);
  console.Write("\n\r");
  console.WriteLine("Press any key to continue");
  platform.keyboard.ReadKey();
}
}  // namespace

bool LoadMapperSettings(Platform& platform) {
  EnterDirectory(platform, MapperDirectory);
  std::array<std::uint8_t, kMapperSettingsSize> bytes{};
  if (!ReadSettingsRecord(platform, kSettingsFileName, bytes)) {
    ReportDamagedSettingsFile(platform);
    return false;
  }
  std::memcpy(&MapperSettings, bytes.data(), kMapperSettingsSize);
  ClampTextLengths(MapperSettings);
  return true;
}

void SaveMapperSettings(Platform& platform) {
  platform.console.GotoXY(3, 9);
  EnterDirectory(platform, MapperDirectory);
  DosHandle handle = 0;
  CheckDos(platform, platform.files.Create(kNewSettingsFileName, 0, handle));
  HoldUnfinishedFile(kNewSettingsFileName, handle);
  WriteAllOrFail(platform, handle, &MapperSettings, kMapperSettingsSize);
  CommitUnfinishedFile(platform);
  DeleteFileIfExists(platform, kSettingsFileName);
  // From here the new file is the only whole copy of the record.
  ReleaseUnfinishedFile();
  CheckDos(platform, platform.files.Rename(kNewSettingsFileName, kSettingsFileName));
}

void RecoverInterruptedSave(Platform& platform) {
  const std::string settingsFile = InMapperDirectory(kSettingsFileName);
  const std::string newFile = InMapperDirectory(kNewSettingsFileName);
  if (FileExists(platform, settingsFile) || !FileExists(platform, newFile)) return;
  std::array<std::uint8_t, kMapperSettingsSize> bytes{};
  if (!ReadSettingsRecord(platform, newFile, bytes)) return;
  CheckDos(platform, platform.files.Rename(newFile, settingsFile));
}

}  // namespace gk
