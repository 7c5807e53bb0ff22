// DOS paths: their limits, and parsing against each drive's current directory.
#include "platform/host/dosfs/dos_path.h"

#include "platform/host/dosfs/short_names.h"

namespace gk::dosfs {
namespace {

// Turns a DOS path into a drive number and a list of components counted from that drive's root.
// ParseDosPath takes off the drive letter, starts from the drive's current directory when the rest
// has no leading separator, and applies the pieces from SplitAtSeparators to that list one by one.
// JoinedLength then measures the directories of the result.
bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

// The loop goes one step past the last character to push the final piece too, so the result is
// never empty: "MAPS\" gives "MAPS" and "".
std::vector<std::string_view> SplitAtSeparators(std::string_view text) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || IsSeparator(text[i])) {
      pieces.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return pieces;
}

}  // namespace

DosError ParseDosPath(std::string_view text, int currentDrive,
                      const CurrentDirectoryOf& currentDirectoryOf, LastComponent last,
                      DosPath& path) {
  if (text.empty() || text.size() > kMaxPathLength) return kDosPathNotFound;
  path.drive = currentDrive;
  if (text.size() >= 2 && text[1] == ':') {
    const char letter = UpperAscii(text[0]);
    if (letter < 'A' || letter > 'Z') return kDosPathNotFound;
    path.drive = letter - 'A';
    text.remove_prefix(2);
  }
  const std::vector<std::string>* currentDirectory = currentDirectoryOf(path.drive);
  if (currentDirectory == nullptr) return kDosPathNotFound;
  path.components.clear();
  if (text.empty() || !IsSeparator(text.front())) path.components = *currentDirectory;

  path.endsWithSeparator = text.size() > 1 && IsSeparator(text.back());
  std::vector<std::string_view> pieces = SplitAtSeparators(text);
  std::string_view pattern;
  // The pattern is set aside before the loop, so that neither the 8.3 cut nor the "." and ".."
  // rules touch it.
  if (last == LastComponent::Pattern) {
    pattern = pieces.back();
    pieces.pop_back();
  }
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const std::string_view piece = pieces[i];
    if (piece.empty() || piece == ".") continue;
    if (piece == "..") {
      if (!path.components.empty()) path.components.pop_back();
      continue;
    }
    std::optional<std::string> cut = CutToShortName(piece);
    if (!cut)
      return i + 1 == pieces.size() && last == LastComponent::Name ? kDosFileNotFound
                                                                   : kDosPathNotFound;
    path.components.push_back(std::move(*cut));
  }
  if (last == LastComponent::Pattern) path.components.emplace_back(pattern);

  // The last component is left out of this measure, so a caller that makes or enters a directory
  // has to measure the whole of it.
  const std::span<const std::string> all(path.components);
  if (!all.empty() && JoinedLength(all.first(all.size() - 1)) > kMaxDirectoryLength) {
    return kDosPathNotFound;
  }
  return kDosOk;
}

std::size_t JoinedLength(std::span<const std::string> components) {
  // "MAPS" and "E1" give 4 + 2 characters and one backslash, 7.
  std::size_t length = 0;
  for (const std::string& component : components) length += component.size();
  return components.empty() ? 0 : length + components.size() - 1;
}

}  // namespace gk::dosfs
