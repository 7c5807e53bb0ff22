// Single key = value lines of other programs' text files.
#include "settings/key_value_file.h"

#include "settings/files/dos_file_writer.h"
#include "settings/files/dos_line_reader.h"
#include "settings/files/dos_path.h"
#include "settings/files/file_helpers.h"
#include "textui/bounded_text.h"

namespace gk {

namespace {
// Looks up and replaces single lines while streaming the file, so its size does not matter.
// ReplaceKeyLine supplies the work on the lines, and RewriteThroughTemporary runs it, builds the
// new content beside the original and swaps the two. RestoreFromTemporary completes a swap that
// was cut off; it finds the temporary file through TemporaryFileName, as the rewrite does, so both
// must keep using that name.
bool LineContains(std::string_view line, std::string_view key) {
  return !key.empty() && line.find(key) != std::string_view::npos;
}
}  // namespace

std::string TemporaryFileName(std::string_view fileName) {
  const PathParts parts = SplitPath(fileName);
  return Text<79>(parts.directory + parts.name + ".666").Str();
}

std::string ValueOfKeyLine(std::string_view line, std::size_t keyLength) {
  // Counted from the start of the line, wherever the key stands in it. The line must have at least
  // keyLength characters, or substr throws; a line that contains the key does.
  std::string value(line.substr(keyLength));
  while (!value.empty() && value.back() == ' ') value.pop_back();
  return value;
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
    // The loop goes on after a match, so a later line overwrites the value, while ReplaceKeyLine
    // changes the first match.
    if (LineContains(line, key)) value = ValueOfKeyLine(line, key.size());
    reader.SkipRest();
  }
  CheckDos(platform, platform.files.Close(handle));
  return value;
}

void ReplaceKeyLine(Platform& platform, std::string_view fileName, std::string_view key,
                    std::string_view newLine) {
  const Text<79> name(fileName);
  std::uint8_t attributes = 0;
  if (platform.files.GetAttributes(name, attributes) == kDosOk &&
      (attributes & attr::kReadOnly) != 0) {
    // DOS refuses to delete a read-only file, and the rewrite has to delete this one. The whole
    // attribute byte is replaced, not just the one bit.
    platform.files.SetAttributes(name, attr::kArchive);
  }
  // The new line takes the line end of the line it replaces, so that a file
  // with LF line ends stays one; a last line without one takes the line end
  // of the line before it, or CR LF.
  RewriteThroughTemporary(platform, name, [&](DosLineReader& reader, DosFileWriter& writer) {
    std::string_view lineEnd = "\r\n";
    bool replaced = false;
    // Tested at the end, so that an empty file still runs through the body once.
    do {
      const std::string line = reader.ReadHead();
      if (!replaced && LineContains(line, key)) {
        const std::string_view ownEnd = reader.SkipRest();
        writer.Write(newLine);
        writer.Write(ownEnd.empty() ? lineEnd : ownEnd);
        replaced = true;
      } else {
        // ReadHead has already moved past these characters, so CopyRest adds only what follows
        // them.
        writer.Write(line);
        const std::string_view ownEnd = reader.CopyRest(writer);
        if (!ownEnd.empty()) {
          // Can be kept from line to line, as the reader returns literals and not views into its
          // buffer.
          lineEnd = ownEnd;
        } else if (line.empty()) {
          writer.Write("\r\n");  // an empty file turns into one empty line
        }
      }
    } while (!reader.AtEnd());
  });
}

void RewriteThroughTemporary(Platform& platform, std::string_view fileName,
                             const std::function<void(DosLineReader&, DosFileWriter&)>& pass) {
  const Text<79> name(fileName);
  const std::string temporary = TemporaryFileName(name);
  DosHandle input = 0;
  DosHandle output = 0;
  CheckDos(platform, platform.files.Open(name, OpenAccess::Read, input));
  CheckDos(platform, platform.files.Create(temporary, 0, output));
  HoldUnfinishedFile(temporary, output);
  DosLineReader reader(platform, input);
  DosFileWriter writer(platform, output);
  pass(reader, writer);
  reader.CopyRemainder(writer);
  // Has to come before the commit, which closes the handle the writer writes to.
  writer.Flush();
  CheckDos(platform, platform.files.Close(input));
  CommitUnfinishedFile(platform);
  // The temporary file is still held here, so a failing delete removes it and the original stays.
  CheckDos(platform, platform.files.Delete(name));
  // From here the temporary file holds the only whole content.
  ReleaseUnfinishedFile();
  CheckDos(platform, platform.files.Rename(temporary, name));
}

void RestoreFromTemporary(Platform& platform, std::string_view path) {
  const Text<79> name(path);
  const std::string temporary = TemporaryFileName(name);
  // An existing original wins, as a temporary file beside it may be only half written.
  if (FileExists(platform, name) || !FileExists(platform, temporary)) return;
  CheckDos(platform, platform.files.Rename(temporary, name));
}

}  // namespace gk
