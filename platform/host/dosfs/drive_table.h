// The DOS drives and the host directories they show.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace gk {

// A DOS drive letter and the host directory that is its root.
struct DriveMount {
  char letter = 'C';
  std::string hostDirectory;
};

namespace dosfs {

// The drive table from the drives setting, such as "D=/mnt/maps;E=/srv/gk",
// sorted by letter. C: is the host root "/" unless the setting names it;
// empty entries (";;", a final ";") are passed over. An entry that is no
// letter, '=' and an absolute directory, or a second entry for a letter,
// makes the whole setting unusable: then `problem` says why and the table
// is empty.
std::vector<DriveMount> ParseDriveSetting(std::string_view setting, std::string& problem);

// The directory without trailing slashes ("/" stays "/").
std::string WithoutTrailingSlashes(std::string directory);

}  // namespace dosfs
}  // namespace gk
