// Where the Mapper lives: its executable, or the data directory; its DOS launcher.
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

// The DOS launcher of the executable: gklaunch.com beside it (a build, or a
// copy that brought its launcher), else the installed one in lib/gkmapper/
// of the prefix whose bin/ holds the executable. Where neither is, the one
// beside it, which the process service then names as missing.
std::string DosLauncherHostPath(const std::string& executable);

}  // namespace gk
