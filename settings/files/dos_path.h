// DOS paths taken apart: directory, name and extension.
#pragma once

#include <string>
#include <string_view>

namespace gk {

// A path taken apart as DOS does it: the directory up to and including its
// last separator or the drive's colon, the name, and the extension from the
// name's last dot on (".MAP"). The name is cut to 8 characters and the
// extension to 4.
// Both the backslash and the slash separate, as the DOS services accept both.
struct PathParts {
  std::string directory;
  std::string name;
  std::string extension;
};
PathParts SplitPath(std::string_view path);

// The path without one trailing separator, if it has one.
std::string WithoutTrailingSeparator(std::string_view path);

}  // namespace gk
