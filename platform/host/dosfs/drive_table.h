// The DOS drives and the host directories they show.
#pragma once

#include <string>
#include <vector>

namespace gk {

// A DOS drive letter and the host directory that is its root.
struct DriveMount {
  char letter = 'C';
  std::string hostDirectory;
};

namespace dosfs {

// The drive table from the GKMAPPER_DRIVES setting, such as
// "D=/mnt/maps;E=/srv/gk", sorted by letter. C: is the host root "/" unless
// the setting names it. Entries that are no letter, '=' and an absolute
// directory, and second entries for a letter, are skipped: a bad setting
// costs the drive, never the start. A null setting gives C: alone.
std::vector<DriveMount> ParseDriveSetting(const char* setting);

// The directory without trailing slashes ("/" stays "/").
std::string WithoutTrailingSlashes(std::string directory);

}  // namespace dosfs
}  // namespace gk
