/*
 * Drives one program in a private tmux server through separate tmux command lines, which Tmux
 * builds with the same user prefix, socket and configuration file. Start must come first, since it
 * creates the session named mapper that the key and screen calls address. Output is read by
 * polling: the waits capture the pane again and again until a text appears or goes. The exit code
 * takes another path, through a file that the recorder program writes and WaitForExit reads.
 */
#include "tests/spine_pty/tmux_session.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "tests/spine_pty/child_process.h"

namespace gk::testing {

namespace {
constexpr auto kPollStep = std::chrono::milliseconds(20);
// Counts sessions within this process; with the process id it gives each one its own socket and
// file names, such as gkspine-4711-0 and then gkspine-4711-1, even in a shared scratch directory.
std::atomic<int> sessions{0};
}  // namespace

TmuxSession::TmuxSession(const std::filesystem::path& scratch, std::string asUser)
    : socket_("gkspine-" + std::to_string(::getpid()) + "-" + std::to_string(sessions++)),
      config_(scratch / (socket_ + ".conf")),
      exitCode_(scratch / (socket_ + ".exit")) {
  if (!asUser.empty()) prefix_ = {"runuser", "-u", asUser, "--"};
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // first tmux command starts the server that reads it.
  std::ofstream(config_) << "set -g remain-on-exit on\nset -g status off\n";
}

TmuxSession::~TmuxSession() {
  // Ends only the server on this session's socket, and the program in its pane with it.
  Tmux({"kill-server"});
}

std::string TmuxSession::Tmux(std::vector<std::string> arguments) {
  std::vector<std::string> command = prefix_;
  for (const char* part : {"tmux", "-L", socket_.c_str(), "-f", config_.c_str()}) {
    command.push_back(part);
  }
  command.insert(command.end(), arguments.begin(), arguments.end());
  return RunCommand(command).output;
}

bool TmuxSession::Start(const std::filesystem::path& workingDirectory,
                        const std::vector<std::string>& environment, const std::string& program) {
  // More than one word after the options: tmux runs them without a shell.
  std::vector<std::string> arguments = {"new-session",
                                        "-d",
                                        "-s",
                                        "mapper",
                                        "-x",
                                        "80",
                                        "-y",
                                        "25",
                                        "-c",
                                        workingDirectory.string(),
                                        GK_EXIT_CODE_RECORDER,
                                        exitCode_.string(),
                                        "env"};
  arguments.insert(arguments.end(), environment.begin(), environment.end());
  arguments.push_back(program);
  Tmux(arguments);
  return Tmux({"has-session", "-t", "mapper"}).empty();
}

std::string TmuxSession::Screen() {
  return Tmux({"capture-pane", "-p", "-t", "mapper"});
}

bool TmuxSession::WaitFor(const std::string& text, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // The screen is read before the clock, so even a zero timeout looks once. Rows are separated by
  // line breaks, so a text that wraps onto the next row is not found.
  while (Screen().find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(kPollStep);
  }
  return true;
}

bool TmuxSession::WaitUntilGone(const std::string& text, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (Screen().find(text) != std::string::npos) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(kPollStep);
  }
  return true;
}

void TmuxSession::Type(const std::string& text) {
  // With -l tmux types the word "Enter" as five letters; without it, as in Press, it would send
  // the key.
  Tmux({"send-keys", "-t", "mapper", "-l", text});
}

void TmuxSession::Press(const std::string& keyName) {
  Tmux({"send-keys", "-t", "mapper", keyName});
}

std::optional<int> TmuxSession::WaitForExit(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    int code = -1;
    // The file is opened afresh on each pass. While it is missing or still empty the extraction
    // fails and polling goes on, so the initial -1 is never returned.
    if (std::ifstream(exitCode_) >> code) return code;
    if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
    std::this_thread::sleep_for(kPollStep);
  }
}

}  // namespace gk::testing

namespace gk::testing {

std::optional<int> TmuxSession::PressUntilExit(const std::string& keyName,
                                               std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    Press(keyName);
    // Half a second between presses gives about 20 presses in the default ten seconds. The last
    // wait may run past the deadline by that much.
    if (const auto code = WaitForExit(std::chrono::milliseconds(500))) return code;
  }
  return std::nullopt;
}

}  // namespace gk::testing
