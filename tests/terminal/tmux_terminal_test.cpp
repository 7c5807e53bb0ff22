// The showcase in tmux, a terminal many players run the Mapper in: tmux's
// own key sequences and its record of what the screen shows.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/terminal/pty_terminal.h"

extern char** environ;

namespace gk::test {
namespace {

// A tmux server of its own (its own socket name), killed at the end.
class Tmux {
 public:
  Tmux() : socket_("gk-terminal-" + std::to_string(getpid()) + "-" + std::to_string(++count_)) {}
  ~Tmux() { Run({"kill-server"}); }

  // Runs a tmux command directly (never through a shell) and returns what
  // it prints. Commands that start the server print nothing: the server
  // would keep the pipe open.
  std::string Run(std::vector<std::string> arguments, bool startsServer = false) const {
    arguments.insert(arguments.begin(), {"tmux", "-L", socket_, "-f", "/dev/null"});
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (startsServer) {
      posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    } else {
      posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    }
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    pid_t pid = -1;
    const int failed = posix_spawnp(&pid, "tmux", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    std::string output;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!failed && std::chrono::steady_clock::now() < deadline) {
      pollfd readable{pipeEnds[0], POLLIN, 0};
      if (poll(&readable, 1, 100) <= 0) continue;
      char bytes[4096];
      const ssize_t n = read(pipeEnds[0], bytes, sizeof bytes);
      if (n <= 0) break;
      output.append(bytes, static_cast<std::size_t>(n));
    }
    close(pipeEnds[0]);
    if (!failed) waitpid(pid, nullptr, 0);
    return output;
  }

  // The pane's text (-e: with its colours as SGR sequences) once it holds
  // `text`, or the last capture after the time limit.
  std::string CaptureWhenShows(const std::string& text, bool colours = false) const {
    std::string screen;
    WaitUntil([&] {
      screen = colours ? Run({"capture-pane", "-p", "-e"}) : Run({"capture-pane", "-p"});
      return screen.find(text) != std::string::npos;
    });
    return screen;
  }

  // A format of the pane, such as #{pane_dead}.
  std::string Format(const std::string& format) const {
    return Run({"display-message", "-p", format});
  }

  bool WaitUntil(const std::function<bool()>& condition) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }

 private:
  static inline int count_ = 0;
  std::string socket_;
};

bool TmuxInstalled() {
  return Tmux().Run({"-V"}).starts_with("tmux");
}

TEST(TmuxTerminal, KeysFromTmuxArriveAsDosCodesAndTheScreenShowsInColour) {
  if (!TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  const ProgramCopy program(GK_TERMINAL_SHOWCASE);
  const Tmux tmux;
  tmux.Run({"new-session", "-d", "-x", "80", "-y", "25", "-e", "COLORTERM=truecolor",
            program.Path(), "keys"},
           true);
  tmux.Run({"set-option", "-g", "remain-on-exit", "on"});
  ASSERT_NE(tmux.CaptureWhenShows("Keys:").find("Keys:"), std::string::npos);

  tmux.Run({"send-keys", "a", "Up", "F1", "S-F1", "C-F1", "M-x", "Home", "End", "PPage", "DC",
            "BTab", "C-c", "C-s", "C-q", "é"});
  const std::string echo = "Keys: 97 0 72 0 59 0 84 0 94 0 45 0 71 0 79 0 73 0 83 0 15 3 19 17 130";
  const std::string screen = tmux.CaptureWhenShows(echo);
  EXPECT_NE(screen.find(echo), std::string::npos) << screen;
  EXPECT_NE(screen.find("╔═══"), std::string::npos) << screen;

  // The title bar: white on blue, as the DAC has them.
  const std::string coloured = tmux.CaptureWhenShows("Key echo", true);
  EXPECT_NE(coloured.find("48;2;0;0;170"), std::string::npos) << coloured;
  EXPECT_NE(coloured.find("38;2;255;255;255"), std::string::npos) << coloured;

  EXPECT_EQ(tmux.Format("#{alternate_on}"), "1\n");
  tmux.Run({"send-keys", "q"});
  ASSERT_TRUE(tmux.WaitUntil([&] { return tmux.Format("#{pane_dead}") == "1\n"; }));
  // Back on the normal screen, which keeps the rows up to the cursor's.
  EXPECT_EQ(tmux.Format("#{alternate_on}"), "0\n");
  const std::string ended = tmux.Run({"capture-pane", "-p"});
  EXPECT_NE(ended.find(echo), std::string::npos) << ended;
}

}  // namespace
}  // namespace gk::test
