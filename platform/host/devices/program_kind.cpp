// What kind of program a host file is: native or DOS.
#include "platform/host/devices/program_kind.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace gk {
namespace {

// Classifies a file by content first and by name second. KindOfProgram reads up to four bytes, and
// a known signature settles the kind whatever the extension; HasExtension is asked only when none
// matched. So an ELF file named TOOL.COM counts as native, while an empty TOOL.COM is still a DOS
// program.
bool HasExtension(std::string_view dosName, std::string_view extension) {
  const std::size_t dot = dosName.rfind('.');
  if (dot == std::string_view::npos || dosName.size() - dot != extension.size()) return false;
  for (std::size_t i = 0; i < extension.size(); ++i) {
    char c = dosName[dot + i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != extension[i]) return false;
  }
  return true;
}

}  // namespace

ProgramKind KindOfProgram(const std::string& hostPath, std::string_view dosName) {
  // O_NONBLOCK keeps the open from hanging on a FIFO without a writer; the regular-file test below
  // then rejects it.
  const int fd = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno == ENOENT ? ProgramKind::Missing : ProgramKind::Unreadable;
  struct stat status {};
  char start[4] = {};
  const bool regular = fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
  const ssize_t got = regular ? read(fd, start, sizeof start) : 0;
  close(fd);
  if (!regular) return ProgramKind::NotAProgram;

  if (got >= 2 && (std::memcmp(start, "MZ", 2) == 0 || std::memcmp(start, "ZM", 2) == 0))
    return ProgramKind::DosExecutable;
  // The literal is split because "\x7FELF" would take the E as another hex digit. A file shorter
  // than four bytes cannot match.
  const bool elf = got == 4 && std::memcmp(start,
                                           "\x7F"
                                           "ELF",
                                           4) == 0;
  const bool script = got >= 2 && std::memcmp(start, "#!", 2) == 0;
  if (elf || script)
    return access(hostPath.c_str(), X_OK) == 0 ? ProgramKind::Native : ProgramKind::NotExecutable;
  // DOS loads an .EXE without its header as it loads a .COM program.
  if (HasExtension(dosName, ".COM") || HasExtension(dosName, ".EXE"))
    return ProgramKind::DosExecutable;
  if (HasExtension(dosName, ".BAT")) return ProgramKind::DosBatch;
  return ProgramKind::NotAProgram;
}

}  // namespace gk
