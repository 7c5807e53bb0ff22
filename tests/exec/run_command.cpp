/*
 * Runs a program in a child process with its output and error text merged into one pipe. The
 * parent collects that text until the pipe closes or the time runs out, then reaps the child.
 */
#include "run_command.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace gk::testing_support {

CommandResult RunCommand(const std::vector<std::string>& arguments, int timeoutSeconds) {
  CommandResult result;
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  int pipeFds[2];
  // The close-on-exec flag drops the original pipe ends in the new program; the dup2 copies do not
  // carry it and stay open.
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return result;
  const pid_t child = fork();
  if (child == 0) {
    // A process group of its own lets the later kill(-child) reach the child's descendants as
    // well.
    setpgid(0, 0);
    dup2(pipeFds[1], STDOUT_FILENO);
    dup2(pipeFds[1], STDERR_FILENO);
    int null = open("/dev/null", O_RDONLY);
    dup2(null, STDIN_FILENO);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  // With this end still open here, read would never report end of file.
  close(pipeFds[1]);
  if (child < 0) {
    close(pipeFds[0]);
    return result;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  bool killed = false;
  char buffer[4096];
  while (true) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      kill(-child, SIGKILL);
      killed = true;
      break;
    }
    pollfd wait{pipeFds[0], POLLIN, 0};
    // A timeout or an interrupted poll goes back to the deadline test, which decides whether to
    // stop.
    if (poll(&wait, 1, static_cast<int>(left.count())) <= 0) continue;
    const ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
    if (got <= 0) break;
    result.output.append(buffer, static_cast<std::size_t>(got));
  }
  close(pipeFds[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // A killed child, or one ended by a signal, leaves exitCode at its initial value.
  if (!killed && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  return result;
}

}  // namespace gk::testing_support
