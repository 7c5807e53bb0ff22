// The small file helpers every part of the Mapper uses.
#include "settings/file_helpers.h"

#include <array>

#include "settings/current_directory.h"
#include "settings/dos_path.h"
#include "textui/bounded_text.h"

namespace gk {

// Wraps the DOS file calls in two styles. CheckDos and the functions that write, copy or delete
// hand an error to RuntimeError, while the three queries turn it into a plain false.
void CheckDos(Platform& platform, DosError error) {
  if (error != kDosOk) RuntimeError(platform, error);
}

void WriteAllOrFail(Platform& platform, DosHandle handle, const void* bytes, std::uint32_t count) {
  std::uint32_t done = 0;
  CheckDos(platform, platform.files.Write(handle, bytes, count, done));
  // DOS reports a full disk as a short count without an error code, so the count is compared as
  // well.
  if (done != count) RuntimeError(platform, kDosDiskWriteError);
}

bool FileExists(Platform& platform, std::string_view path) {
  const Text<79> name(path);
  if (name.Empty()) return false;
  std::uint8_t attributes = 0;
  if (platform.files.GetAttributes(name, attributes) != kDosOk) return false;
  return (attributes & (attr::kDirectory | attr::kVolumeLabel)) == 0;
}

// Asks for read and write access, so a file that exists but may not be written counts as not
// openable.
bool FileOpenable(Platform& platform, std::string_view path) {
  DosHandle handle = 0;
  if (platform.files.Open(Text<79>(path), OpenAccess::ReadWrite, handle) != kDosOk) return false;
  return platform.files.Close(handle) == kDosOk;
}

// Tests a directory by entering it: after true, that directory, and the drive it names, stay
// current, and relative names resolve there. An empty path is true without a DOS call.
bool DirectoryExists(Platform& platform, std::string_view path) {
  const std::string cut = WithoutTrailingSeparator(Text<67>(path).View());
  if (cut.empty()) return true;
  return ChangeCurrentDirectory(platform, cut) == kDosOk;
}

void CopyFile(Platform& platform, std::string_view source, std::string_view target) {
  DosHandle from = 0;
  DosHandle to = 0;
  CheckDos(platform, platform.files.Open(Text<79>(source), OpenAccess::Read, from));
  // The source is opened first, so a missing source fails before an existing target is emptied.
  CheckDos(platform, platform.files.Create(Text<79>(target), 0, to));
  std::array<std::uint8_t, 2048> block{};
  for (;;) {
    std::uint32_t got = 0;
    CheckDos(platform, platform.files.Read(from, block.data(), block.size(), got));
    // Only a read of 0 bytes ends the copy: 5000 bytes come as 2048, 2048 and 904, then 0.
    if (got == 0) break;
    WriteAllOrFail(platform, to, block.data(), got);
  }
  CheckDos(platform, platform.files.Close(from));
  CheckDos(platform, platform.files.Close(to));
}

void DeleteFileIfExists(Platform& platform, std::string_view path) {
  if (FileExists(platform, path)) CheckDos(platform, platform.files.Delete(Text<79>(path)));
}

}  // namespace gk
