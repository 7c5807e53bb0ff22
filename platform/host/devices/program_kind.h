// What kind of program a host file is: native or DOS.
#pragma once

#include <string>
#include <string_view>

namespace gk {

enum class ProgramKind {
  Native,         // an ELF executable or a "#!" script with the execute bit
  DosExecutable,  // an "MZ" executable, a .COM or .EXE program, for DOSBox
  DosBatch,       // a .BAT file, for DOSBox's command interpreter
  NotExecutable,  // native, but without the execute bit
  NotAProgram,    // none of these (also a directory)
  Missing,        // no such file
  Unreadable,     // cannot be opened for reading
};

// What kind of program a host file is: by its first bytes, then by the
// extension of its DOS name (which may differ from the host name's).
ProgramKind KindOfProgram(const std::string& hostPath, std::string_view dosName);

}  // namespace gk
