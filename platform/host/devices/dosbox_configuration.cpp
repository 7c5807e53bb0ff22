// DOSBox's configuration files: the Mapper's own and the player's, made safe to read.
#include "platform/host/devices/dosbox_configuration.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>

#include "platform/host/devices/executable_search.h"
#include "platform/host/file_descriptor.h"

// Builds the configuration text that makes DOSBox run one program, and finds and filters the
// configurations a player already has. Tunnel hosts and mounted directories pass a character check
// before they enter the start-up batch, where a stray quote or line break would become batch text.
// PlayerDosBoxConfiguration runs DOSBox once through OutputOf and maps the path it prints back to
// the player's own directories, while GameDosBoxConfiguration scans one directory. Both give only
// a path; the caller reads the file and passes its text through WithoutAutoexec.
extern char** environ;

namespace gk {
namespace {

namespace fs = std::filesystem;

bool IsHostNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '-';
}

// A directory that fails the check adds no line and reports nothing, so a caller that depends on a
// mount has to test it beforehand, as DosBoxLaunch::Prepare does for the launcher's. Drive C and
// /srv/gk give the line mount C "/srv/gk".
void AppendMount(std::string& text, const DosBoxMount& mount) {
  if (!MountableInDosBox(mount.hostDirectory)) return;
  text += "mount ";
  text += mount.drive;
  text += " \"" + mount.hostDirectory + "\"\n";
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
    // The comparison includes the equals sign, so replacing HOME drops HOME=/x but keeps
    // HOMEPAGE=/x. Were the old entry kept, the name would stand twice and the program might see
    // either value.
    const bool kept = std::none_of(replaced.begin(), replaced.end(), [&](const auto& r) {
      return text.substr(0, r.first.size() + 1) == r.first + "=";
    });
    if (kept) environment.emplace_back(text);
  }
  for (const auto& [name, value] : replaced) environment.push_back(name + "=" + value);
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // The pointers lead into the strings of environment, so that list must not grow from here on and
  // has to outlive the spawn.
  std::vector<char*> envp;
  envp.reserve(environment.size() + 1);
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // The copy made by dup2 stays open across exec, while the pipe's two original descriptors close
  // there.
  posix_spawn_file_actions_adddup2(&actions, writing.Get(), STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  pid_t pid = -1;
  // posix_spawn does not search PATH, so args[0] must already be a path, and an absolute one
  // because the child changes directory first.
  const int failed = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // If the parent kept this write end open, read would never see the end of the output and a run
  // would last until the limit.
  writing.Reset();
  if (failed != 0) return {};

  std::string output;
  const auto deadline = std::chrono::steady_clock::now() + kLimit;
  for (;;) {
    // Worked out anew each round, so a program that keeps printing cannot stretch the limit.
    // Rounding up turns 0.4 ms into 1 ms, where rounding down would give 0 and stop too early.
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd ready{reading.Get(), POLLIN, 0};
    // A timeout and a failed poll end alike: the program is killed and what it printed so far is
    // returned. When the program closes its output, poll reports that as ready and the read below
    // gets 0.
    if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
      kill(pid, SIGKILL);
      break;
    }
    char bytes[512];
    const ssize_t n = read(reading.Get(), bytes, sizeof bytes);
    if (n <= 0) break;
    output.append(bytes, static_cast<std::size_t>(n));
  }
  // Collects the program whether it finished or was killed, so that no zombie stays behind.
  waitpid(pid, nullptr, 0);
  return output;
}

// True when the text is the lower-case name in any case of its letters.
bool IsNameInAnyCase(std::string_view text, std::string_view lowerCaseName) {
  // The sizes are compared first because std::equal is given no end for the second text and would
  // read past a shorter one. Only A to Z are folded: 'E' is 69 and becomes 101, 'e'.
  return text.size() == lowerCaseName.size() &&
         std::equal(text.begin(), text.end(), lowerCaseName.begin(),
                    [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a + 32 : a) == b; });
}

// The last line of the text with something on it, blanks cut.
std::string LastLine(const std::string& text) {
  std::size_t end = text.find_last_not_of(" \t\r\n");
  if (end == std::string::npos) return {};
  // For the text a, newline, bc, blank, newline, end is 3 and start is 1, so the two characters
  // from index 2 are returned.
  const std::size_t start = text.find_last_of('\n', end);
  return text.substr(start == std::string::npos ? 0 : start + 1,
                     end - (start == std::string::npos ? 0 : start + 1) + 1);
}

}  // namespace

std::optional<IpxTunnel> ParseIpxTunnel(std::string_view setting) {
  // Splitting at the last colon leaves ::1 as the host of ::1:213, which the character check then
  // refuses because of its colons.
  const std::size_t colon = setting.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  const std::string_view host = setting.substr(0, colon);
  const std::string_view port = setting.substr(colon + 1);
  for (char c : host)
    if (!IsHostNameCharacter(c)) return std::nullopt;
  unsigned number = 0;
  const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), number);
  // from_chars takes no sign or leading blank and stops at the first character that is no digit.
  // So gk:213x fails on end, gk: with no digits on the error, and gk:70000 on the range.
  if (error != std::errc() || end != port.data() + port.size() || number == 0 || number > 65535)
    return std::nullopt;
  return IpxTunnel{std::string(host), static_cast<std::uint16_t>(number)};
}

bool MountableInDosBox(std::string_view hostDirectory) {
  if (hostDirectory.empty()) return false;
  for (char c : hostDirectory) {
    // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and pass for a control
    // byte; as unsigned it is 195 and is accepted.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || c == '"' || c == '%') return false;
  }
  return true;
}

std::string DosBoxConfiguration(const std::vector<DosBoxMount>& mounts, const DosBoxMount& launcher,
                                std::string_view launcherName,
                                const std::optional<IpxTunnel>& ipx) {
  std::string text = "# Written by the Mapper to run one DOS program.\n";
  if (ipx) text += "[ipx]\nipx=true\n\n";
  text += "[autoexec]\n";
  // The batch runs in the order written here: drives and tunnel have to be ready before the
  // launcher starts, and exit is reached once it returns. With the launcher on Y, the last three
  // lines are Y:, its name and exit.
  for (const DosBoxMount& mount : mounts) AppendMount(text, mount);
  AppendMount(text, launcher);
  if (ipx) text += "ipxnet connect " + ipx->host + " " + std::to_string(ipx->port) + "\n";
  text += launcher.drive;
  text += ":\n";
  text += launcherName;
  text += "\nexit\n";
  return text;
}

std::string WithoutAutoexec(std::string_view configuration) {
  std::string kept;
  bool inAutoexec = false;
  while (!configuration.empty()) {
    const std::size_t end = configuration.find('\n');
    const std::string_view line = configuration.substr(0, end);
    configuration.remove_prefix(end == std::string_view::npos ? configuration.size() : end + 1);
    // DOSBox reads a section header from a line that starts with '[',
    // blanks before it skipped, and compares its name without case.
    const std::size_t first = line.find_first_not_of(" \t");
    if (first != std::string_view::npos && line[first] == '[') {
      const std::string_view rest = line.substr(first + 1);
      const std::string_view name = rest.substr(0, rest.find(']'));
      // Each header sets the flag afresh, so a second [AUTOEXEC] is dropped too and a section that
      // follows one is kept. Without a closing bracket the whole rest of the line counts as the
      // name.
      inAutoexec = IsNameInAnyCase(name, "autoexec");
    }
    if (!inAutoexec) {
      kept += line;
      // A last line without a newline gains one here.
      kept += '\n';
    }
  }
  return kept;
}

std::optional<fs::path> PlayerDosBoxConfiguration(const std::vector<std::string>& dosboxCommand,
                                                  const fs::path& scratch) {
  const std::string home = EnvironmentValue("HOME");
  const std::string xdg = EnvironmentValue("XDG_CONFIG_HOME");
  std::vector<std::string> argv =
      dosboxCommand.empty() ? std::vector<std::string>{"dosbox"} : dosboxCommand;
  const auto program = FindExecutable(argv[0]);
  std::error_code error;
  // create_directories returns false for a directory that already exists, so scratch must be new
  // for each call. The call also makes scratch itself, where OutputOf then runs the program.
  if (home.empty() || !program || !fs::create_directories(scratch / "xdg", error)) {
    return std::nullopt;
  }
  argv[0] = *program;
  argv.emplace_back("-printconf");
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
  // The xdg directory is tested first because it lies inside scratch and would otherwise match as
  // part of the home directory. With scratch /tmp/s and home /home/p, the answer
  // /tmp/s/.dosbox/a.conf becomes /home/p/.dosbox/a.conf; an empty answer matches neither.
  if (const auto rest = under(scratch / "xdg"); rest && !xdg.empty()) {
    file = fs::path(xdg) / *rest;
  } else if (const auto rest = under(scratch)) {
    file = fs::path(home) / *rest;
  }
  if (!file || !fs::is_regular_file(*file, error)) return std::nullopt;
  return file;
}

std::optional<fs::path> GameDosBoxConfiguration(const fs::path& directory) {
  constexpr std::string_view name = "dosbox.conf";
  std::error_code error;
  for (fs::directory_iterator entry(directory, error), end; !error && entry != end;
       entry.increment(error)) {
    const bool same = IsNameInAnyCase(entry->path().filename().string(), name);
    // A directory called DOSBOX.CONF is passed over. If several files match, the first in
    // directory order is taken, and that order is up to the file system.
    if (same && entry->is_regular_file(error)) return entry->path();
  }
  return std::nullopt;
}

}  // namespace gk
