/*
 * Starts a program with both output streams on one pipe, then alternates between asking whether it
 * has ended and draining the pipe, until it ends or the deadline passes. Draining along the way
 * keeps a talkative program from blocking on a full pipe. The argument list must not be empty, as
 * its first entry names the program.
 */
#include "tests/spine_pty/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace gk::testing {

CommandResult RunCommand(const std::vector<std::string>& argv, std::chrono::milliseconds timeout) {
  CommandResult result;
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // A program that reads its input gets end of file at once instead of waiting on the terminal.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 2);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  std::vector<char*> arguments;
  for (const std::string& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
  arguments.push_back(nullptr);
  pid_t pid = 0;
  const int spawned =
      posix_spawnp(&pid, arguments[0], &actions, nullptr, arguments.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeEnds[1]);
  if (spawned != 0) {
    ::close(pipeEnds[0]);
    result.output = "cannot start " + argv[0];
    return result;
  }
  // Reads until the program ends; a server it leaves behind (tmux) may keep
  // the pipe open, so the end is noticed by waiting, not by end of file.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  char buffer[4096];
  int status = 0;
  bool ended = false;
  while (!ended) {
    if (std::chrono::steady_clock::now() > deadline) {
      result.timedOut = true;
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      break;
    }
    // The end is asked for before the drain, so output written just before the exit is still
    // collected: the last round polls with 0 and takes what is there, earlier ones wait up to 20
    // ms.
    ended = ::waitpid(pid, &status, WNOHANG) == pid;
    pollfd wait{pipeEnds[0], POLLIN, 0};
    while (::poll(&wait, 1, ended ? 0 : 20) > 0) {
      const ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer);
      if (got <= 0) break;
      result.output.append(buffer, static_cast<std::size_t>(got));
    }
  }
  ::close(pipeEnds[0]);
  // After a timeout or a death by signal the status keeps its -1.
  if (ended && WIFEXITED(status)) result.status = WEXITSTATUS(status);
  return result;
}

}  // namespace gk::testing
