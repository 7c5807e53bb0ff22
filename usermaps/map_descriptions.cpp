// The descriptions file: lookup, replacement and removal of a map's line, and map sizes.
#include "usermaps/map_descriptions.h"

#include <algorithm>
#include <unordered_map>

#include "settings/files/dos_file_writer.h"
#include "settings/files/dos_line_reader.h"
#include "settings/files/file_helpers.h"
#include "settings/key_value_file.h"
#include "settings/session_state.h"
#include "textui/bounded_text.h"

namespace gk {

namespace {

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

// Where the last line holding each key begins, for every key a map name can
// give ("[" + at most 12 characters + "]"), from one reading of the file.
// Kept while the file's version is unchanged and no longer settling, so
// that a change by another program between two keys is always seen.
struct DescriptionIndex {
  static constexpr std::size_t kLongestKey = 14;
  std::string file;
  FileVersion version;
  std::unordered_map<std::string, std::uint32_t> lineOfKey;
};

DescriptionIndex descriptionIndex;

void IndexLine(std::string_view head, std::uint32_t start, DescriptionIndex& index) {
  for (std::size_t open = head.find('['); open != std::string_view::npos;
       open = head.find('[', open + 1)) {
    const std::size_t last = std::min(head.size(), open + DescriptionIndex::kLongestKey);
    for (std::size_t close = open + 1; close < last; ++close) {
      if (head[close] == ']')
        index.lineOfKey[std::string(head.substr(open, close - open + 1))] = start;
    }
  }
}

void BuildIndex(Platform& platform, const std::string& file, const FileVersion& version) {
  DescriptionIndex& index = descriptionIndex;
  index.lineOfKey.clear();
  index.file = file;
  index.version = version;
  DosHandle handle = 0;
  CheckDos(platform, platform.files.Open(Text<79>(file), OpenAccess::Read, handle));
  DosLineReader reader(platform, handle);
  while (!reader.AtEnd()) {
    const std::uint32_t start = reader.Position();
    IndexLine(reader.ReadHead(), start, index);
    reader.SkipRest();
  }
  CheckDos(platform, platform.files.Close(handle));
}

// The value of the line that begins at a position of the file.
std::string ValueOfLineAt(Platform& platform, const std::string& file, std::uint32_t start,
                          std::size_t keyLength) {
  DosHandle handle = 0;
  CheckDos(platform, platform.files.Open(Text<79>(file), OpenAccess::Read, handle));
  std::uint32_t position = 0;
  CheckDos(platform, platform.files.Seek(handle, static_cast<std::int32_t>(start),
                                         SeekOrigin::Start, position));
  DosLineReader reader(platform, handle);
  std::string value = ValueOfKeyLine(reader.ReadHead(), keyLength);
  CheckDos(platform, platform.files.Close(handle));
  return value;
}

}  // namespace

std::string DescriptionFileName() {
  const std::string path = MapperDirectory.Str() + "\\daverave.dsc";
  return path.substr(0, 79);
}

std::string MapDescription(Platform& platform, std::string_view mapName) {
  const std::string file = UsableDescriptionFile(platform);
  if (!FileExists(platform, file) || !FileReadable(platform, file)) return {};
  const std::string key = KeyOf(mapName);
  FileVersion version;
  if (key.size() > DescriptionIndex::kLongestKey || !platform.files.GetFileVersion(file, version) ||
      version.settling) {
    return ReadKeyValue(platform, file, key);
  }
  DescriptionIndex& index = descriptionIndex;
  if (index.file != file || !version.SameAs(index.version)) BuildIndex(platform, file, version);
  const auto line = index.lineOfKey.find(key);
  return line == index.lineOfKey.end() ? std::string()
                                       : ValueOfLineAt(platform, file, line->second, key.size());
}

void ForgetDescriptionIndex() {
  descriptionIndex = DescriptionIndex{};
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
    if (AnyLineHolds(platform, file, key)) ReplaceLinesWith(platform, file, key, {});
    return;
  }
  // A first description starts from an empty file, so that the new line
  // too reaches it only whole, through the temporary file.
  if (!FileExists(platform, file)) {
    DosHandle handle = 0;
    CheckDos(platform, platform.files.Create(file, 0, handle));
    CheckDos(platform, platform.files.Close(handle));
  }
  const bool described = !MapDescription(platform, mapName).empty();
  ReplaceLinesWith(platform, file, described ? key : std::string(),
                   key + " " + std::string(description));
}

void ReplaceLinesWith(Platform& platform, std::string_view path, std::string_view text,
                      std::string_view newLine) {
  const Text<79> name(path);
  DropReadOnlyMark(platform, name);
  RewriteThroughTemporary(platform, name, [&](DosLineReader& reader, DosFileWriter& writer) {
    bool lastLineOpen = false;  // the last line kept has no line end of its own
    do {
      const std::string line = reader.ReadHead();
      if (!text.empty() && line.find(text) != std::string::npos) {
        reader.SkipRest();
        continue;
      }
      writer.Write(line);
      const bool ended = !reader.CopyRest(writer).empty();
      lastLineOpen = !ended && !line.empty();
      if (!ended && line.empty() && newLine.empty()) {
        writer.Write("\r\n");  // an empty file turns into one empty line
      }
    } while (!reader.AtEnd());
    if (newLine.empty()) return;
    if (lastLineOpen) writer.Write("\r\n");
    writer.Write(newLine);
    writer.Write("\r\n");
  });
}

std::uint16_t MapSizeKb(Platform& platform, std::string_view path) {
  const Text<79> name(path);
  std::uint32_t size = 0;
  DosHandle handle = 0;
  if (platform.files.Open(name, OpenAccess::Read, handle) == kDosOk) {
    size = SizeOf(platform, handle);
    CheckDos(platform, platform.files.Close(handle));
  } else {
    // A map removed by another program while it is listed measures 0.
    DosFindData data;
    if (platform.files.FindFirst(name, attr::kAnyFile & ~attr::kDirectory, data) != kDosOk) {
      return 0;
    }
    size = data.entry.size;
  }
  return SizeInKilobytes(size);
}

}  // namespace gk
