#include "platform/host/devices/host_process.h"

#include <signal.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>

#include "platform/host/devices/blank_separated.h"
#include "platform/host/devices/dosbox_launch.h"
#include "platform/host/devices/foreground_child.h"
#include "platform/host/devices/mapper_location.h"
#include "platform/host/devices/program_kind.h"
#include "platform/host/dosfs/dos_path.h"
#include "platform/host/dosfs/short_names.h"

namespace gk {
namespace {

constexpr const char* kNoCurrentDirectory = "the current directory is gone";

// A native program's end: an exit with any code is a normal end with that
// code; a signal (Ctrl-C's SIGINT is DOS's break) is not.
ReturnCode ReturnCodeOf(int status) {
  if (WIFEXITED(status)) {
    return ReturnCode{ProgramEnd::Normal, static_cast<std::uint8_t>(WEXITSTATUS(status))};
  }
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) return ReturnCode{ProgramEnd::Break, 0};
  return ReturnCode{ProgramEnd::CriticalError, 0};
}

// The file-name part of a DOS path, upper case, as DOS shows it.
std::string FileNamePart(std::string_view dosPath) {
  const std::size_t cut = dosPath.find_last_of("\\/:");
  return dosfs::UpperAscii(cut == std::string_view::npos ? dosPath : dosPath.substr(cut + 1));
}

// True when the DOS path's directory can be entered: it lies on a drive and
// is no deeper than DOS directories go.
bool ReachableDirectory(std::string_view dosPath) {
  // For "C:\GAMES\GK.EXE" the last backslash is at 8, which leaves 5 characters, "GAMES", to
  // compare with the limit. A file in the root has it at 2, where the subtraction would wrap,
  // hence the test for more than 3.
  const std::size_t cut = dosPath.find_last_of('\\');
  if (cut == std::string_view::npos || cut < 2) return false;
  const std::size_t belowRoot = cut > 3 ? cut - 3 : 0;  // without "C:\"
  return belowRoot <= dosfs::kMaxDirectoryLength;
}

}  // namespace

HostProcess::HostProcess(HostDosFiles& files, TerminalControl& terminal, Console& console, int argc,
                         char** argv, std::string launcherFile, const HostSettings& settings)
    : files_(files),
      terminal_(terminal),
      console_(console),
      dosboxCommand_(settings.dosboxCommand),
      ipx_(settings.ipx),
      launcherFile_(launcherFile.empty() ? DosLauncherHostPath(ExecutableHostPath())
                                         : std::move(launcherFile)) {
  for (int i = 1; i < argc; ++i) parameters_.emplace_back(argv[i]);
}

std::string HostProcess::OwnPath() {
  const std::string executable = ExecutableHostPath();
  std::string ownDos = files_.DosPathOfHostPath(executable);
  const std::string mapper = MapperHostPath(executable, ReachableDirectory(ownDos));
  if (mapper == executable) return ownDos;
  std::string directory =
      files_.DosPathOfHostPath(std::filesystem::path(mapper).parent_path().string());
  if (!directory.empty() && directory.back() == '\\') directory.pop_back();
  return directory + "\\" + FileNamePart(ownDos);
}

std::vector<std::string> HostProcess::Parameters() {
  return parameters_;
}

void HostProcess::DisableBreakCheck() {
  // Ignored signals stay ignored across exec, but RunInForeground resets them in the child, so
  // Ctrl-C can still end a started program.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  for (int signal : {SIGINT, SIGQUIT, SIGTSTP}) sigaction(signal, &ignore, nullptr);
}

void HostProcess::Exit(int code) {
  terminal_.Restore();
  if (exitNote_) {
    if (const std::string note = exitNote_(); !note.empty())
      std::fprintf(stderr, "%s\n", note.c_str());
  }
  std::fflush(nullptr);
  std::exit(code);
}

void HostProcess::Execute(std::string_view program, std::string_view commandTail) {
  // Until the program's own end says otherwise, it did not end normally.
  returnCode_ = ReturnCode{ProgramEnd::CriticalError, 0};
  const auto failure = Run(program, commandTail);
  if (!failure) return;
  if (console_.WhereX() != 1) console_.WriteLine();
  console_.WriteLine("Cannot start " + FileNamePart(program) + ": " + *failure);
}

std::optional<std::string> HostProcess::Run(std::string_view program,
                                            std::string_view commandTail) {
  const auto hostPath = files_.HostPath(program);
  if (!hostPath) return "file not found";
  const std::string dosPath = files_.DosPathOfHostPath(*hostPath);
  switch (KindOfProgram(*hostPath, dosPath)) {
    case ProgramKind::Native:
      return RunNative(*hostPath, commandTail);
    case ProgramKind::DosExecutable:
      return RunInDosBox(*hostPath, false, commandTail);
    case ProgramKind::DosBatch:
      return RunInDosBox(*hostPath, true, commandTail);
    case ProgramKind::NotExecutable:
      return "no permission to execute it";
    case ProgramKind::NotAProgram:
      return "not a program";
    case ProgramKind::Missing:
      return "file not found";
    case ProgramKind::Unreadable:
      return "access denied";
  }
  return "not a program";
}

std::optional<std::string> HostProcess::RunNative(const std::string& hostPath,
                                                  std::string_view commandTail) {
  const auto directory = files_.HostPath(CurrentDirectory());
  if (!directory) return kNoCurrentDirectory;
  ChildProgram child;
  child.path = hostPath;
  child.arguments.push_back(hostPath);
  for (std::string& word : SplitOnBlanks(commandTail)) child.arguments.push_back(std::move(word));
  child.workingDirectory = *directory;
  terminal_.Release();
  const ChildOutcome outcome = RunInForeground(child, terminal_.Fd());
  terminal_.Reacquire();
  if (!outcome.started) return std::strerror(outcome.error);
  returnCode_ = ReturnCodeOf(outcome.status);
  return std::nullopt;
}

std::optional<std::string> HostProcess::RunInDosBox(const std::string& hostPath, bool batch,
                                                    std::string_view commandTail) {
  const auto directory = files_.HostPath(CurrentDirectory());
  if (!directory) return kNoCurrentDirectory;
  // DOSBox names entries from a fresh listing of each directory, while the
  // Mapper keeps the names it gave first; where a directory changed since,
  // the two can differ. The program and its directory go to DOSBox under
  // the names a fresh listing gives them.
  HostDosFiles fresh(files_.Drives());
  const std::string program = fresh.DosPathOfHostPath(hostPath);

  DosBoxStart start;
  start.dosboxCommand = dosboxCommand_;
  start.launcherFile = launcherFile_;
  for (const auto& drive : files_.Drives())
    start.mounts.push_back({drive.letter, drive.hostDirectory});
  start.ipx = ipx_;
  if (!gameDirectory_.empty()) {
    start.gameDirectory = files_.HostPath(gameDirectory_).value_or(std::string());
  }
  start.currentDirectory = fresh.DosPathOfHostPath(*directory);
  // DOS EXEC runs no batch files: their interpreter does, as the shell would.
  start.program = batch ? "Z:\\COMMAND.COM" : program;
  start.commandTail =
      batch ? " /C " + program + std::string(commandTail) : std::string(commandTail);

  if (start.commandTail.size() > kMaxDosCommandTail) {
    // Native programs get the whole tail; DOS takes no more than this.
    if (console_.WhereX() != 1) console_.WriteLine();
    console_.WriteLine("Command line of " + FileNamePart(program) + " cut to the " +
                       std::to_string(kMaxDosCommandTail) + " characters DOS passes on");
    start.commandTail.resize(kMaxDosCommandTail);
  }

  std::string problem;
  auto launch = DosBoxLaunch::Prepare(start, problem);
  if (!launch) return problem;
  terminal_.Release();
  auto failure = launch->Run(terminal_.Fd());
  terminal_.Reacquire();
  returnCode_ = launch->Ended();
  return failure;
}

std::string HostProcess::CurrentDirectory() {
  std::string directory;
  files_.GetCurrentDirectory(0, directory);
  // Drive 0 is A, so 2 gives C. The directory is joined on as it comes, without drive or leading
  // backslash: GAMES\GK becomes C:\GAMES\GK, and an empty one gives the root, C:\.
  return std::string(1, static_cast<char>('A' + files_.GetCurrentDrive())) + ":\\" + directory;
}

}  // namespace gk
