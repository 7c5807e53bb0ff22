// The small file helpers every part of the Mapper uses.
#include "settings/files/file_helpers.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "settings/files/current_directory.h"
#include "settings/files/dos_path.h"
#include "textui/bounded_text.h"

namespace gk {

namespace {
// Wraps the DOS file calls: some helpers answer with a bool, others end the program through
// CheckDos when a call fails. One file being written can be registered in the shared `unfinished`,
// which Fail cleans up before it reports. The order is HoldUnfinishedFile, the writing,
// CommitUnfinishedFile, and ReleaseUnfinishedFile as soon as the file has to survive a later
// failure.
struct UnfinishedFile {
  std::string path;
  // Empty once the file is closed, so that Fail then deletes it without closing it again.
  std::optional<DosHandle> openHandle;
};
std::optional<UnfinishedFile> unfinished;

// Failures while cleaning up are ignored: the report that follows names the
// first one.
[[noreturn]] void Fail(Platform& platform, DosError error) {
  if (unfinished) {
    if (unfinished->openHandle) platform.files.Close(*unfinished->openHandle);
    platform.files.Delete(unfinished->path);
    unfinished.reset();
  }
  RuntimeError(platform, error);
}
}  // namespace

void CheckDos(Platform& platform, DosError error) {
  if (error != kDosOk) Fail(platform, error);
}

void WriteAllOrFail(Platform& platform, DosHandle handle, const void* bytes, std::uint32_t count) {
  std::uint32_t done = 0;
  CheckDos(platform, platform.files.Write(handle, bytes, count, done));
  if (done != count) Fail(platform, kDosDiskWriteError);
}

void HoldUnfinishedFile(std::string_view path, DosHandle handle) {
  // There is room for one file: a second call forgets the first without closing or deleting it.
  unfinished = UnfinishedFile{std::string(path), handle};
}

void CommitUnfinishedFile(Platform& platform) {
  // Needs a held file with its handle still open, as neither optional is checked; a second commit
  // of the same file breaks this.
  const DosHandle handle = *unfinished->openHandle;
  CheckDos(platform, platform.files.Commit(handle));
  // Forgotten before the close, so that a failing Close does not make Fail close the handle again.
  // The path stays held, so the file is still deleted.
  unfinished->openHandle.reset();
  CheckDos(platform, platform.files.Close(handle));
}

void ReleaseUnfinishedFile() {
  unfinished.reset();
}

bool FileExists(Platform& platform, std::string_view path) {
  const Text<79> name(path);
  if (name.Empty()) return false;
  std::uint8_t attributes = 0;
  if (platform.files.GetAttributes(name, attributes) != kDosOk) return false;
  return (attributes & (attr::kDirectory | attr::kVolumeLabel)) == 0;
}

bool FileOpenable(Platform& platform, std::string_view path) {
  DosHandle handle = 0;
  if (platform.files.Open(Text<79>(path), OpenAccess::ReadWrite, handle) != kDosOk) return false;
  return platform.files.Close(handle) == kDosOk;
}

bool FileReadable(Platform& platform, std::string_view path) {
  DosHandle handle = 0;
  if (platform.files.Open(Text<79>(path), OpenAccess::Read, handle) != kDosOk) return false;
  return platform.files.Close(handle) == kDosOk;
}

bool DirectoryExists(Platform& platform, std::string_view path) {
  const std::string cut = WithoutTrailingSeparator(Text<67>(path).View());
  if (cut.empty()) return true;
  return ChangeCurrentDirectory(platform, cut) == kDosOk;
}

void CopyFile(Platform& platform, std::string_view source, std::string_view target) {
  DosHandle to = 0;
  // Create truncates the target before the source is read, so the two must name different files.
  CheckDos(platform, platform.files.Create(Text<79>(target), 0, to));
  CopyInto(platform, source, to);
  CheckDos(platform, platform.files.Close(to));
}

void CopyInto(Platform& platform, std::string_view source, DosHandle to) {
  DosHandle from = 0;
  CheckDos(platform, platform.files.Open(Text<79>(source), OpenAccess::Read, from));
  std::array<std::uint8_t, 2048> block{};
  for (;;) {
    std::uint32_t got = 0;
    CheckDos(platform, platform.files.Read(from, block.data(), block.size(), got));
    // Only a read of no bytes ends the loop; a block that comes back partly filled is written at
    // its real length.
    if (got == 0) break;
    WriteAllOrFail(platform, to, block.data(), got);
  }
  CheckDos(platform, platform.files.Close(from));
}

std::string ReplacementFileName(std::string_view path) {
  const PathParts parts = SplitPath(path.substr(0, std::min<std::size_t>(path.size(), 79)));
  // C:\MAPS\E1M1.MAP gives C:\MAPS\E1M1.$$$, so files that differ only in their extension share
  // one replacement name.
  std::string name = parts.directory + parts.name.substr(0, 8) + ".$$$";
  name.resize(std::min<std::size_t>(name.size(), 79));
  return name;
}

void DeleteFileIfExists(Platform& platform, std::string_view path) {
  if (FileExists(platform, path)) CheckDos(platform, platform.files.Delete(Text<79>(path)));
}

std::uint16_t SizeInKilobytes(std::uint32_t bytes) {
  constexpr std::uint32_t kKilobyte = 1024;
  // The division rounds down: 2047 bytes give 1, 2048 give 2. Without the cap, the cast would turn
  // 65536 kilobytes into 0.
  return static_cast<std::uint16_t>(
      bytes < kKilobyte ? 1 : std::min<std::uint32_t>(bytes / kKilobyte, 0xFFFF));
}

void ResetFilesState() {
  unfinished.reset();
}

}  // namespace gk
