// The DOS drives and the host directories they show.
#include "platform/host/dosfs/drive_table.h"

#include <algorithm>
#include <string_view>

#include "platform/host/dosfs/short_names.h"

namespace gk::dosfs {
namespace {

// Turns the drives setting into a table in one pass over its ';'-separated entries, checking each
// against the letters already taken, then adds the default C: and sorts.
bool HasLetter(const std::vector<DriveMount>& drives, char letter) {
  return std::any_of(drives.begin(), drives.end(),
                     [letter](const DriveMount& drive) { return drive.letter == letter; });
}

}  // namespace

std::vector<DriveMount> ParseDriveSetting(std::string_view setting, std::string& problem) {
  std::vector<DriveMount> drives;
  std::string_view rest = setting;
  while (!rest.empty()) {
    const std::size_t end = rest.find(';');
    const std::string_view entry = rest.substr(0, end);
    // Without a ';' left, `end` is npos and `end + 1` would wrap to 0, taking the same entry again
    // forever.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (entry.empty()) continue;
    const char letter = UpperAscii(entry[0]);
    // The size test comes first, so that indexes 1 and 2 exist; "d=/" is the shortest entry that
    // passes, as drive D.
    if (entry.size() < 3 || entry[1] != '=' || entry[2] != '/' || letter < 'A' || letter > 'Z') {
      problem = "has \"" + std::string(entry) +
                "\"; a drive is a letter, '=' and an absolute folder, such as D=/mnt/maps";
      return {};
    }
    if (HasLetter(drives, letter)) {
      problem = "names drive " + std::string(1, letter) + ": twice";
      return {};
    }
    drives.push_back({letter, WithoutTrailingSlashes(std::string(entry.substr(2)))});
  }
  // Added only after the loop, so a C: anywhere in the setting wins; an empty setting gives just
  // this drive.
  if (!HasLetter(drives, 'C')) drives.push_back({'C', "/"});
  std::sort(drives.begin(), drives.end(),
            [](const DriveMount& a, const DriveMount& b) { return a.letter < b.letter; });
  return drives;
}

// Stopping at one character keeps the root: "/srv/gk//" becomes "/srv/gk", "//" becomes "/".
std::string WithoutTrailingSlashes(std::string directory) {
  while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
  return directory;
}

}  // namespace gk::dosfs
