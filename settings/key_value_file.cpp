// Single key = value lines of other programs' text files.
#include "settings/key_value_file.h"

#include "settings/dos_file_writer.h"
#include "settings/dos_line_reader.h"
#include "settings/dos_path.h"
#include "settings/file_helpers.h"
#include "textui/bounded_text.h"

namespace gk {

namespace {
bool LineContains(std::string_view line, std::string_view key) {
  return !key.empty() && line.find(key) != std::string_view::npos;
}

std::string WithoutTrailingSpaces(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}
}  // namespace

std::string TemporaryFileName(std::string_view fileName) {
  const PathParts parts = SplitPath(fileName);
  return Text<79>(parts.directory + parts.name + ".666").Str();
}

std::string ReadKeyValue(Platform& platform, std::string_view fileName, std::string_view key) {
  const Text<79> name(fileName);
  if (!FileExists(platform, name)) return {};
  DosHandle handle = 0;
  CheckDos(platform, platform.files.Open(name, OpenAccess::Read, handle));
  DosLineReader reader(platform, handle);
  std::string value;
  while (!reader.AtEnd()) {
    const std::string line = reader.ReadHead();
    if (LineContains(line, key)) value = line.substr(key.size());
    reader.SkipRest();
  }
  CheckDos(platform, platform.files.Close(handle));
  return WithoutTrailingSpaces(std::move(value));
}

void ReplaceKeyLine(Platform& platform, std::string_view fileName, std::string_view key,
                    std::string_view newLine) {
  const Text<79> name(fileName);
  const std::string temporary = TemporaryFileName(name);
  std::uint8_t attributes = 0;
  if (platform.files.GetAttributes(name, attributes) == kDosOk &&
      (attributes & attr::kReadOnly) != 0) {
    platform.files.SetAttributes(name, attr::kArchive);
  }
  DosHandle input = 0;
  DosHandle output = 0;
  CheckDos(platform, platform.files.Open(name, OpenAccess::Read, input));
  CheckDos(platform, platform.files.Create(temporary, 0, output));
  DosLineReader reader(platform, input);
  DosFileWriter writer(platform, output);
  bool replaced = false;
  do {
    const std::string line = reader.ReadHead();
    if (!replaced && LineContains(line, key)) {
      writer.Write(newLine);
      writer.Write("\r\n");
      reader.SkipRest();
      replaced = true;
    } else {
      writer.Write(line);
      reader.CopyRest(writer);
    }
  } while (!reader.AtEnd());
  reader.CopyRemainder(writer);
  writer.Flush();
  CheckDos(platform, platform.files.Close(input));
  CheckDos(platform, platform.files.Close(output));
  CheckDos(platform, platform.files.Delete(name));
  CheckDos(platform, platform.files.Rename(temporary, name));
}

}  // namespace gk
