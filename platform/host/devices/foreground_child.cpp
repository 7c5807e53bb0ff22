// Runs a program in its own process group as the terminal's foreground job.
#include "platform/host/devices/foreground_child.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

#include "platform/host/file_descriptor.h"

namespace gk {
namespace {

// Moves the terminal's foreground to a process group; SIGTTOU is blocked
// meanwhile, as a background process may not do it otherwise.
void GiveTerminalTo(int terminalFd, pid_t group) {
  if (terminalFd < 0) return;
  sigset_t ttou, saved;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  sigprocmask(SIG_BLOCK, &ttou, &saved);
  tcsetpgrp(terminalFd, group);
  sigprocmask(SIG_SETMASK, &saved, nullptr);
}

// Only async-signal-safe calls: the Mapper may have other threads (audio).
[[noreturn]] void BecomeChild(const ChildProgram& program, char* const* argv, int terminalFd,
                              bool takeTerminal, int logFd, int nullFd, int errorPipe) {
  setpgid(0, 0);
  if (takeTerminal) tcsetpgrp(terminalFd, getpid());  // every signal is blocked here
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  for (int signal = 1; signal < NSIG; ++signal)
    if (signal != SIGKILL && signal != SIGSTOP) sigaction(signal, &byDefault, nullptr);
  if (logFd >= 0) {
    dup2(nullFd, STDIN_FILENO);
    dup2(logFd, STDOUT_FILENO);
    dup2(logFd, STDERR_FILENO);
  }
  // Whatever else the Mapper holds open (its terminal, sockets, files) ends
  // at exec; the error pipe too, which tells the parent that exec worked.
  syscall(SYS_close_range, 3u, ~0u, CLOSE_RANGE_CLOEXEC);
  int error = 0;
  if (chdir(program.workingDirectory.c_str()) != 0) {
    error = errno;
  } else {
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    execv(program.path.c_str(), argv);
    error = errno;
  }
  [[maybe_unused]] ssize_t written = write(errorPipe, &error, sizeof error);
  _exit(127);
}

// What the child is given besides the terminal: with a log file, the log
// as its output and /dev/null as its input; always the pipe on which it
// reports a failed exec.
struct ChildStreams {
  FileDescriptor log;
  FileDescriptor null;
  FileDescriptor errorRead;
  FileDescriptor errorWrite;
};

// Opens the streams; errno when one cannot be opened.
int OpenStreams(const ChildProgram& program, ChildStreams& streams) {
  if (!program.logFile.empty()) {
    streams.log.Reset(
        open(program.logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600));
    streams.null.Reset(open("/dev/null", O_RDONLY | O_CLOEXEC));
    if (!streams.log.IsOpen() || !streams.null.IsOpen()) return errno;
  }
  int errorPipe[2];
  if (pipe2(errorPipe, O_CLOEXEC) != 0) return errno;
  streams.errorRead.Reset(errorPipe[0]);
  streams.errorWrite.Reset(errorPipe[1]);
  return 0;
}

// Forks the child into a process group of its own, which gets the terminal
// when `handOver`; the child's pid, or -1 with errno set. Every signal is
// blocked around the fork, so that the child starts with no handler of the
// Mapper's running. The parent's ends of the child's streams are closed.
pid_t StartInOwnGroup(const ChildProgram& program, int terminalFd, bool handOver,
                      ChildStreams& streams) {
  std::vector<char*> argv;
  for (const std::string& argument : program.arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  sigset_t all, saved;
  sigfillset(&all);
  sigprocmask(SIG_SETMASK, &all, &saved);
  const pid_t child = fork();
  if (child == 0)
    BecomeChild(program, argv.data(), terminalFd, handOver, streams.log.Get(), streams.null.Get(),
                streams.errorWrite.Get());
  const int forkError = errno;
  if (child > 0) {
    setpgid(child, child);
    if (handOver) tcsetpgrp(terminalFd, child);
  }
  sigprocmask(SIG_SETMASK, &saved, nullptr);
  streams.errorWrite.Reset();
  streams.log.Reset();
  streams.null.Reset();
  errno = forkError;
  return child;
}

int WaitUntilEnded(pid_t child) {
  int status = 0;
  while (true) {
    const pid_t got = waitpid(child, &status, WUNTRACED);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return 0;
    // DOS has no job control: a stopped program (Ctrl-Z) would leave the
    // Mapper waiting for ever, so it goes on at once.
    if (WIFSTOPPED(status)) {
      kill(-child, SIGCONT);
      continue;
    }
    return status;
  }
}

// Reads the child's exec report, waits until it ends and takes the terminal
// back.
ChildOutcome WaitAndTakeTerminalBack(pid_t child, FileDescriptor errorRead, int terminalFd,
                                     bool handOver) {
  int execError = 0;
  ssize_t got;
  while ((got = read(errorRead.Get(), &execError, sizeof execError)) < 0 && errno == EINTR) {
  }
  errorRead.Reset();
  ChildOutcome outcome;
  outcome.status = WaitUntilEnded(child);
  if (handOver) GiveTerminalTo(terminalFd, getpgrp());
  outcome.started = got != static_cast<ssize_t>(sizeof execError);
  outcome.error = outcome.started ? 0 : execError;
  return outcome;
}

}  // namespace

ChildOutcome RunInForeground(const ChildProgram& program, int terminalFd) {
  ChildStreams streams;
  if (const int error = OpenStreams(program, streams); error != 0) {
    return ChildOutcome{.error = error};
  }
  // Only when the Mapper is the terminal's foreground job does it hand the
  // terminal on; a Mapper in the background leaves the shell's job alone.
  const bool handOver = terminalFd >= 0 && tcgetpgrp(terminalFd) == getpgrp();
  const pid_t child = StartInOwnGroup(program, terminalFd, handOver, streams);
  if (child < 0) return ChildOutcome{.error = errno};
  return WaitAndTakeTerminalBack(child, std::move(streams.errorRead), terminalFd, handOver);
}

}  // namespace gk
