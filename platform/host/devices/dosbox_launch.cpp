// One DOSBox run for one DOS program: its configurations, its files, the run itself.
#include "platform/host/devices/dosbox_launch.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

#include "platform/host/devices/executable_search.h"
#include "platform/host/devices/foreground_child.h"
#include "platform/host/file_descriptor.h"

extern char** environ;

namespace gk {
namespace {

namespace fs = std::filesystem;

constexpr const char* kLauncherName = "GKLAUNCH";

// The launcher's drive: the last letter the drive table leaves free (Z: is
// DOSBox's own).
std::optional<char> FreeDrive(const std::vector<DosBoxMount>& mounts) {
  for (char drive = 'Y'; drive >= 'D'; --drive) {
    const bool taken = std::any_of(mounts.begin(), mounts.end(),
                                   [drive](const DosBoxMount& m) { return m.drive == drive; });
    if (!taken) return drive;
  }
  return std::nullopt;
}

// Absolute, as DOSBox runs in it and is given paths into it.
std::optional<fs::path> MakePrivateDirectory(std::string& problem) {
  std::error_code error;
  fs::path base = fs::temp_directory_path(error);
  if (!error) base = fs::absolute(base, error);
  if (error) base = "/tmp";
  std::string pattern = (base / "gkmapper-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    problem = std::string("cannot create a temporary directory (") + std::strerror(errno) + ")";
    return std::nullopt;
  }
  return fs::path(pattern);
}

bool WriteFile(const fs::path& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  return static_cast<bool>(out.flush());
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// Standard output of a program run directly in the directory, with these
// environment entries replaced, read for a few seconds at most (the program
// is killed then).
std::string OutputOf(const std::vector<std::string>& argv, const fs::path& directory,
                     const std::vector<std::pair<std::string, std::string>>& replaced) {
  constexpr auto kLimit = std::chrono::seconds(5);
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return {};
  FileDescriptor reading(pipeFds[0]);
  FileDescriptor writing(pipeFds[1]);
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    const bool kept = std::none_of(replaced.begin(), replaced.end(), [&](const auto& r) {
      return text.substr(0, r.first.size() + 1) == r.first + "=";
    });
    if (kept) environment.emplace_back(text);
  }
  for (const auto& [name, value] : replaced) environment.push_back(name + "=" + value);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, writing.Get(), STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  pid_t pid = -1;
  const int failed = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  writing.Reset();
  if (failed != 0) return {};

  std::string output;
  const auto deadline = std::chrono::steady_clock::now() + kLimit;
  for (;;) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd ready{reading.Get(), POLLIN, 0};
    if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
      kill(pid, SIGKILL);
      break;
    }
    char bytes[512];
    const ssize_t n = read(reading.Get(), bytes, sizeof bytes);
    if (n <= 0) break;
    output.append(bytes, static_cast<std::size_t>(n));
  }
  waitpid(pid, nullptr, 0);
  return output;
}

// The last line of the text with something on it, blanks cut.
std::string LastLine(const std::string& text) {
  std::size_t end = text.find_last_not_of(" \t\r\n");
  if (end == std::string::npos) return {};
  const std::size_t start = text.find_last_of('\n', end);
  return text.substr(start == std::string::npos ? 0 : start + 1,
                     end - (start == std::string::npos ? 0 : start + 1) + 1);
}

// The file whose name is `name` with any case, in the directory.
std::optional<fs::path> FileNamedAnyCase(const fs::path& directory, std::string_view name) {
  std::error_code error;
  for (fs::directory_iterator entry(directory, error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string found = entry->path().filename().string();
    const bool same = found.size() == name.size() &&
                      std::equal(found.begin(), found.end(), name.begin(), [](char a, char b) {
                        return std::tolower(static_cast<unsigned char>(a)) ==
                               std::tolower(static_cast<unsigned char>(b));
                      });
    if (same && entry->is_regular_file(error)) return entry->path();
  }
  return std::nullopt;
}

// The player's configurations, without their [autoexec], copied beside the
// Mapper's: the -conf options that read them, in order.
std::vector<std::string> PlayerConfigurations(const DosBoxStart& start, const fs::path& directory) {
  std::vector<std::optional<fs::path>> sources{
      PlayerDosBoxConfiguration(start.dosboxCommand, directory / "printconf")};
  if (!start.gameDirectory.empty()) {
    sources.push_back(FileNamedAnyCase(start.gameDirectory, "dosbox.conf"));
  }
  std::vector<std::string> options;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    if (!sources[i]) continue;
    const fs::path copy = directory / ("player" + std::to_string(i + 1) + ".conf");
    if (!WriteFile(copy, WithoutAutoexec(ReadFile(*sources[i])))) continue;
    options.insert(options.end(), {"-conf", copy.string()});
  }
  return options;
}

// The launcher's instructions: directory, NUL, program, NUL, tail.
std::string LaunchInstructions(const DosBoxStart& start) {
  std::string text = start.currentDirectory;
  text += '\0';
  text += start.program;
  text += '\0';
  text += start.commandTail.substr(0, kMaxDosCommandTail);
  return text;
}

}  // namespace

std::optional<fs::path> PlayerDosBoxConfiguration(const std::vector<std::string>& dosboxCommand,
                                                  const fs::path& scratch) {
  const std::string home = EnvironmentValue("HOME");
  const std::string xdg = EnvironmentValue("XDG_CONFIG_HOME");
  std::vector<std::string> argv =
      dosboxCommand.empty() ? std::vector<std::string>{"dosbox"} : dosboxCommand;
  const auto program = FindExecutable(argv[0]);
  std::error_code error;
  if (home.empty() || !program || !fs::create_directories(scratch / "xdg", error)) {
    return std::nullopt;
  }
  argv[0] = *program;
  argv.push_back("-printconf");
  std::vector<std::pair<std::string, std::string>> environment{{"HOME", scratch.string()}};
  if (!xdg.empty()) environment.emplace_back("XDG_CONFIG_HOME", (scratch / "xdg").string());
  const std::string named = LastLine(OutputOf(argv, scratch, environment));

  // The name as DOSBox would give it in the player's own directories.
  const auto under = [&named](const fs::path& base) -> std::optional<std::string> {
    const std::string prefix = base.string() + "/";
    if (named.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    return named.substr(prefix.size());
  };
  std::optional<fs::path> file;
  if (const auto rest = under(scratch / "xdg"); rest && !xdg.empty()) {
    file = fs::path(xdg) / *rest;
  } else if (const auto rest = under(scratch)) {
    file = fs::path(home) / *rest;
  }
  if (!file || !fs::is_regular_file(*file, error)) return std::nullopt;
  return file;
}

std::optional<DosBoxLaunch> DosBoxLaunch::Prepare(const DosBoxStart& start, std::string& problem) {
  const std::string command = start.dosboxCommand.empty() ? "dosbox" : start.dosboxCommand[0];
  const auto dosbox = FindExecutable(command);
  if (!dosbox) {
    problem = "DOSBox is not installed (" + command + ")";
    return std::nullopt;
  }
  std::error_code error;
  if (!fs::is_regular_file(start.launcherFile, error)) {
    problem = "the DOS launcher is missing (" + start.launcherFile + ")";
    return std::nullopt;
  }
  const auto drive = FreeDrive(start.mounts);
  if (!drive) {
    problem = "no drive letter is free for the DOS launcher";
    return std::nullopt;
  }
  const auto directory = MakePrivateDirectory(problem);
  if (!directory) return std::nullopt;

  const fs::path configuration = *directory / "dosbox.conf";
  std::vector<std::string> arguments =
      start.dosboxCommand.empty() ? std::vector<std::string>{command} : start.dosboxCommand;
  const std::vector<std::string> player = PlayerConfigurations(start, *directory);
  arguments.insert(arguments.end(), player.begin(), player.end());
  arguments.insert(arguments.end(), {"-conf", configuration.string(), "-exit"});
  DosBoxLaunch launch(*dosbox, std::move(arguments), *directory);

  const DosBoxMount launcher{*drive, directory->string()};
  if (!MountableInDosBox(launcher.hostDirectory)) {
    problem = "the temporary directory " + launcher.hostDirectory + " cannot be mounted in DOSBox";
    return std::nullopt;
  }
  if (!fs::copy_file(start.launcherFile, *directory / (std::string(kLauncherName) + ".COM"),
                     error) ||
      !WriteFile(*directory / "LAUNCH.TXT", LaunchInstructions(start)) ||
      !WriteFile(configuration,
                 DosBoxConfiguration(start.mounts, launcher, kLauncherName, start.ipx))) {
    problem = "cannot write to the temporary directory " + launcher.hostDirectory;
    return std::nullopt;
  }
  return launch;
}

DosBoxLaunch::DosBoxLaunch(std::string dosbox, std::vector<std::string> arguments,
                           fs::path directory)
    : dosbox_(std::move(dosbox)),
      arguments_(std::move(arguments)),
      directory_(std::move(directory)) {}

DosBoxLaunch::DosBoxLaunch(DosBoxLaunch&& other) noexcept
    : dosbox_(std::move(other.dosbox_)),
      arguments_(std::move(other.arguments_)),
      directory_(std::exchange(other.directory_, {})),
      keepDirectory_(other.keepDirectory_) {}

DosBoxLaunch::~DosBoxLaunch() {
  if (directory_.empty() || keepDirectory_) return;
  std::error_code error;
  fs::remove_all(directory_, error);
}

std::optional<std::string> DosBoxLaunch::Run(int terminalFd) {
  ChildProgram program;
  program.path = dosbox_;
  program.arguments = arguments_;
  program.workingDirectory = directory_.string();
  program.logFile = (directory_ / "dosbox.log").string();
  const ChildOutcome outcome = RunInForeground(program, terminalFd);
  if (!outcome.started)
    return arguments_[0] + " cannot be run (" + std::strerror(outcome.error) + ")";

  // The launcher leaves 'R' and the exit code, or 'F' and a DOS error; an
  // empty file when DOSBox ended while the program ran (its window closed).
  const fs::path resultFile = directory_ / "RESULT.TXT";
  std::error_code error;
  const bool launcherRan = fs::exists(resultFile, error);
  std::ifstream in(resultFile, std::ios::binary);
  const std::string result((std::istreambuf_iterator<char>(in)), {});
  if (result.size() >= 2 && result[0] == 'F')
    return "DOS error " + std::to_string(static_cast<unsigned char>(result[1])) + " in DOSBox";
  if (launcherRan || WIFSIGNALED(outcome.status)) return std::nullopt;
  keepDirectory_ = true;
  return "DOSBox ended before starting it (see " + program.logFile + ")";
}

}  // namespace gk
