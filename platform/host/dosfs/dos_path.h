// DOS paths: their limits, and parsing against each drive's current directory.
#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_error.h"

namespace gk::dosfs {

// DOS limits: a path of at most 79 characters, a directory (without drive
// and leading backslash) of at most 63, so that a directory, a backslash and
// an 8.3 name always fit. Longer ones are refused with error 3, as DOS does.
inline constexpr std::size_t kMaxPathLength = 79;
inline constexpr std::size_t kMaxDirectoryLength = 63;

// A DOS path taken apart: its drive and its components from the drive's
// root, with the current directory, "." and ".." applied.
struct DosPath {
  int drive = 0;  // 0 = A:
  std::vector<std::string> components;
  bool endsWithSeparator = false;  // "MAPS\" names MAPS, but makes nothing
};

// How the last component is taken: as a name, cut to 8.3 like every other
// component (case kept), or as a search pattern, kept as written.
enum class LastComponent { Name, Pattern };

// The current directory of a drive, or null when the drive is not mounted.
using CurrentDirectoryOf = std::function<const std::vector<std::string>*(int drive)>;

// Errors: 3 for an empty path, an unknown drive, a path or directory over the limits or a
// directory name DOS refuses (two dots); 2 for a last name DOS refuses.
// ".." at the root stays at the root, as in DOSBox.
DosError ParseDosPath(std::string_view text, int currentDrive,
                      const CurrentDirectoryOf& currentDirectoryOf, LastComponent last,
                      DosPath& path);

// The length of the components joined with backslashes.
std::size_t JoinedLength(std::span<const std::string> components);

}  // namespace gk::dosfs
