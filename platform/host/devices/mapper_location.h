// Where the Mapper lives: its executable, or the data directory.
#pragma once

#include <string>

namespace gk {

// The user's data directory: $XDG_DATA_HOME when it is an absolute path,
// else ~/.local/share; empty without a home directory.
std::string DataHome();

// The host path of the running executable (/proc/self/exe).
std::string ExecutableHostPath();

// Where the Mapper lives for the system: the executable itself, or, when
// the user cannot write to its directory (an installed binary) or the DOS
// services cannot reach it (`reachable` false: outside every drive, or
// deeper than DOS paths go), a file of the same name in the per-user data
// directory ($XDG_DATA_HOME/gkmapper, default ~/.local/share/gkmapper),
// created when missing. When that cannot be created either, the executable
// itself.
std::string MapperHostPath(const std::string& executable, bool reachable);

}  // namespace gk
