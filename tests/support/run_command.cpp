#include "tests/support/run_command.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

extern char** environ;

namespace gk::testing {

namespace {

// How often the end is looked for where the kernel has no process file
// descriptor to wait on.
constexpr int kEndCheckMilliseconds = 20;

// The program's standard output and error, as pipes read by the test.
struct OutputPipes {
  pollfd ends[2] = {{-1, POLLIN, 0}, {-1, POLLIN, 0}};  // the reading ends
  int writeEnds[2] = {-1, -1};

  bool Open() {
    for (int i = 0; i < 2; ++i) {
      int fds[2];
      if (::pipe2(fds, O_CLOEXEC) != 0) return false;
      ends[i].fd = fds[0];
      writeEnds[i] = fds[1];
    }
    return true;
  }
  void CloseWriteEnds() {
    for (int& fd : writeEnds) {
      if (fd >= 0) ::close(fd);
      fd = -1;
    }
  }
  ~OutputPipes() {
    CloseWriteEnds();
    for (pollfd& end : ends) {
      if (end.fd >= 0) ::close(end.fd);
    }
  }
  // Reads what has arrived, waiting up to `wait` milliseconds for it (or
  // for `ended` to become readable); a pipe at its end is dropped. Returns
  // whether any text came.
  bool Collect(CommandResult& result, int ended, int wait) {
    pollfd watched[3] = {ends[0], ends[1], {ended, POLLIN, 0}};
    if (::poll(watched, 3, wait) <= 0) return false;
    std::string* texts[2] = {&result.output, &result.errors};
    bool got = false;
    for (int i = 0; i < 2; ++i) {
      if (watched[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t n = ::read(ends[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        texts[i]->append(buffer, static_cast<std::size_t>(n));
        got = true;
      } else if (n == 0 || errno != EINTR) {
        ::close(ends[i].fd);
        ends[i].fd = -1;
      }
    }
    return got;
  }
};

pid_t Spawn(const std::vector<std::string>& argv, const OutputPipes& pipes) {
  std::vector<char*> arguments;
  for (const std::string& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
  arguments.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipes.writeEnds[0], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, pipes.writeEnds[1], STDERR_FILENO);
  // A group of its own, so that a timeout also ends what it started.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t pid = 0;
  const int failed =
      posix_spawnp(&pid, arguments[0], &actions, &attributes, arguments.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return failed ? -1 : pid;
}

}  // namespace

CommandResult RunCommand(const std::vector<std::string>& argv, std::chrono::milliseconds timeout) {
  CommandResult result;
  OutputPipes pipes;
  if (argv.empty() || !pipes.Open()) return result;
  const pid_t pid = Spawn(argv, pipes);
  pipes.CloseWriteEnds();
  if (pid < 0) {
    result.errors = "cannot start " + argv[0];
    return result;
  }
  // The end is noticed by the process, not by the end of the pipes: a
  // server it leaves behind (tmux) may hold them open.
  const int ended = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  int status = 0;
  bool exited = false;
  while (!exited) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) {
      ::kill(-pid, SIGKILL);
      break;
    }
    const auto wait =
        static_cast<int>(ended >= 0 ? left : std::min<long>(left, kEndCheckMilliseconds));
    pipes.Collect(result, ended, wait);
    exited = ::waitpid(pid, &status, WNOHANG) == pid;
  }
  if (ended >= 0) ::close(ended);
  if (exited) {
    // What it wrote just before its end.
    while (pipes.Collect(result, -1, 0)) {
    }
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  } else {
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  return result;
}

}  // namespace gk::testing
