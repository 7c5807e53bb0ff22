// The descriptions file: lookup, replacement and removal of a map's line, and map sizes.
#include "usermaps/map_descriptions.h"

#include <array>

#include "settings/files/dos_file_writer.h"
#include "settings/files/dos_line_reader.h"
#include "settings/files/file_helpers.h"
#include "settings/key_value_file.h"
#include "settings/session_state.h"
#include "textui/bounded_text.h"

namespace gk {

namespace {

constexpr char kEndOfFileMark = '\x1A';

std::string KeyOf(std::string_view mapName) {
  return "[" + std::string(mapName) + "]";
}

void DropReadOnlyMark(Platform& platform, std::string_view path) {
  std::uint8_t attributes = 0;
  if (platform.files.GetAttributes(path, attributes) == kDosOk &&
      (attributes & attr::kReadOnly) != 0) {
    CheckDos(platform, platform.files.SetAttributes(path, attr::kArchive));
  }
}

std::uint32_t SizeOf(Platform& platform, DosHandle handle) {
  std::uint32_t size = 0;
  CheckDos(platform, platform.files.Seek(handle, 0, SeekOrigin::End, size));
  return size;
}

// Where the text of an open file ends: at its first byte 1Ah, or its size.
std::uint32_t TextEnd(Platform& platform, DosHandle handle, std::uint32_t size) {
  std::uint32_t position = 0;
  CheckDos(platform, platform.files.Seek(handle, 0, SeekOrigin::Start, position));
  std::array<char, 4096> block{};
  while (position < size) {
    std::uint32_t got = 0;
    CheckDos(platform, platform.files.Read(handle, block.data(), block.size(), got));
    if (got == 0) break;
    for (std::uint32_t i = 0; i < got; ++i) {
      if (block[i] == kEndOfFileMark) return position + i;
    }
    position += got;
  }
  return size;
}

// The bytes of an open file from a position to its end.
std::string ReadFrom(Platform& platform, DosHandle handle, std::uint32_t from, std::uint32_t size) {
  std::string bytes(size - from, '\0');
  std::uint32_t position = 0;
  CheckDos(platform, platform.files.Seek(handle, static_cast<std::int32_t>(from), SeekOrigin::Start,
                                         position));
  std::uint32_t got = 0;
  if (!bytes.empty()) {
    CheckDos(platform, platform.files.Read(handle, bytes.data(),
                                           static_cast<std::uint32_t>(bytes.size()), got));
  }
  bytes.resize(got);
  return bytes;
}

// Whether a line of the file holds the text among its first 255 characters;
// a missing or unreadable file holds nothing.
bool AnyLineHolds(Platform& platform, std::string_view file, std::string_view text) {
  DosHandle handle = 0;
  if (!FileExists(platform, file) ||
      platform.files.Open(file, OpenAccess::Read, handle) != kDosOk) {
    return false;
  }
  DosLineReader reader(platform, handle);
  bool found = false;
  while (!found && !reader.AtEnd()) {
    found = reader.ReadHead().find(text) != std::string::npos;
    reader.SkipRest();
  }
  CheckDos(platform, platform.files.Close(handle));
  return found;
}

// The descriptions file, put back from its daverave.666 when a rewrite was
// cut off between deleting the file and renaming the temporary one.
std::string UsableDescriptionFile(Platform& platform) {
  std::string file = DescriptionFileName();
  RestoreFromTemporary(platform, file);
  return file;
}

bool EndsLine(char c) {
  return c == '\r' || c == '\n';
}

}  // namespace

std::string DescriptionFileName() {
  const std::string path = MapperDirectory.Str() + "\\daverave.dsc";
  return path.substr(0, 79);
}

std::string MapDescription(Platform& platform, std::string_view mapName) {
  const std::string file = UsableDescriptionFile(platform);
  if (!FileExists(platform, file) || !FileReadable(platform, file)) return {};
  return ReadKeyValue(platform, file, KeyOf(mapName));
}

DescriptionsAccess CheckDescriptionsAccess(Platform& platform) {
  const std::string file = UsableDescriptionFile(platform);
  if (!FileExists(platform, file)) return DescriptionsAccess::Changeable;
  if (!FileReadable(platform, file)) return DescriptionsAccess::Unreadable;
  if (FileOpenable(platform, file)) return DescriptionsAccess::Changeable;
  // A read-only mark is dropped at the first change, which only the file's
  // owner may do: dropping it and setting it again tells, and keeps the mark.
  std::uint8_t attributes = 0;
  if (platform.files.GetAttributes(file, attributes) == kDosOk &&
      (attributes & attr::kReadOnly) != 0 &&
      platform.files.SetAttributes(file, attributes & ~attr::kReadOnly) == kDosOk) {
    CheckDos(platform, platform.files.SetAttributes(file, attributes));
    return DescriptionsAccess::Changeable;
  }
  return DescriptionsAccess::ReadOnly;
}

void SetMapDescription(Platform& platform, std::string_view mapName, std::string_view description) {
  const std::string file = UsableDescriptionFile(platform);
  const std::string key = KeyOf(mapName);
  if (description.empty()) {
    if (AnyLineHolds(platform, file, key)) RemoveLinesWith(platform, file, key);
    return;
  }
  if (!MapDescription(platform, mapName).empty()) RemoveLinesWith(platform, file, key);
  AppendLine(platform, file, key + " " + std::string(description));
}

void AppendLine(Platform& platform, std::string_view path, std::string_view line) {
  const Text<79> name(path);
  DosHandle handle = 0;
  std::string addition(line);
  addition += "\r\n";
  if (!FileExists(platform, name)) {
    CheckDos(platform, platform.files.Create(name, 0, handle));
    WriteAllOrFail(platform, handle, addition.data(), static_cast<std::uint32_t>(addition.size()));
    CheckDos(platform, platform.files.Close(handle));
    return;
  }
  DropReadOnlyMark(platform, name);
  CheckDos(platform, platform.files.Open(name, OpenAccess::ReadWrite, handle));
  const std::uint32_t size = SizeOf(platform, handle);
  const std::uint32_t textEnd = TextEnd(platform, handle, size);
  if (textEnd > 0 && !EndsLine(ReadFrom(platform, handle, textEnd - 1, textEnd).front())) {
    addition.insert(0, "\r\n");
  }
  // What stands behind the text (a 1Ah and anything after it) follows the
  // new line; the file only grows, so writing over it in place loses nothing.
  addition += ReadFrom(platform, handle, textEnd, size);
  std::uint32_t position = 0;
  CheckDos(platform, platform.files.Seek(handle, static_cast<std::int32_t>(textEnd),
                                         SeekOrigin::Start, position));
  WriteAllOrFail(platform, handle, addition.data(), static_cast<std::uint32_t>(addition.size()));
  CheckDos(platform, platform.files.Close(handle));
}

void RemoveLinesWith(Platform& platform, std::string_view path, std::string_view text) {
  const Text<79> name(path);
  DropReadOnlyMark(platform, name);
  RewriteThroughTemporary(platform, name, [&](DosLineReader& reader, DosFileWriter& writer) {
    do {
      const std::string line = reader.ReadHead();
      if (!text.empty() && line.find(text) != std::string::npos) {
        reader.SkipRest();
      } else {
        writer.Write(line);
        if (reader.CopyRest(writer).empty() && line.empty()) {
          writer.Write("\r\n");  // an empty file turns into one empty line
        }
      }
    } while (!reader.AtEnd());
  });
}

std::uint16_t MapSizeKb(Platform& platform, std::string_view path) {
  const Text<79> name(path);
  std::uint32_t size = 0;
  DosHandle handle = 0;
  if (const DosError error = platform.files.Open(name, OpenAccess::Read, handle); error == kDosOk) {
    size = SizeOf(platform, handle);
    CheckDos(platform, platform.files.Close(handle));
  } else {
    DosFindData data;
    if (platform.files.FindFirst(name, attr::kAnyFile & ~attr::kDirectory, data) != kDosOk) {
      RuntimeError(platform, error);
    }
    size = data.entry.size;
  }
  return SizeInKilobytes(size);
}

}  // namespace gk
