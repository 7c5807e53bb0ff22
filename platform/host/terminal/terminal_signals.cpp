// Signals that must restore the terminal, and the resize notifier.
#include "platform/host/terminal/terminal_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace gk::terminal_signals {
namespace {

int resizeRead = -1;
int resizeWrite = -1;

// What the fatal signal handler needs, ready before any signal arrives.
volatile sig_atomic_t restoreArmed = 0;
int restoreFd = -1;
termios restoreModes{};
char restoreBytes[512];
std::size_t restoreLength = 0;

// Every catchable signal whose default action ends the process.
constexpr int kFatalSignals[] = {SIGTERM, SIGHUP,  SIGINT,    SIGQUIT, SIGSEGV, SIGBUS,
                                 SIGFPE,  SIGILL,  SIGABRT,   SIGTRAP, SIGSYS,  SIGPIPE,
                                 SIGALRM, SIGUSR1, SIGUSR2,   SIGXCPU, SIGXFSZ, SIGVTALRM,
                                 SIGPROF, SIGPOLL, SIGSTKFLT, SIGPWR};

void OnResize(int) {
  const int saved = errno;
  const char byte = 'w';
  [[maybe_unused]] const ssize_t written = write(resizeWrite, &byte, 1);
  errno = saved;
}

// Runs with the signal's default action restored (SA_RESETHAND): after the
// terminal is back, raising it again ends the process as the signal would.
void OnFatal(int signalNumber) {
  if (restoreArmed && tcgetpgrp(restoreFd) == getpgrp()) {
    restoreArmed = 0;
    std::size_t done = 0;
    while (done < restoreLength) {
      const ssize_t n = write(restoreFd, restoreBytes + done, restoreLength - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    tcsetattr(restoreFd, TCSANOW, &restoreModes);
  }
  raise(signalNumber);
}

void InstallFatalHandlers() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  struct sigaction action {};
  action.sa_handler = OnFatal;
  action.sa_flags = static_cast<int>(SA_RESETHAND);
  sigemptyset(&action.sa_mask);
  for (int signalNumber : kFatalSignals) sigaction(signalNumber, &action, nullptr);
}

}  // namespace

int InstallResizeNotifier() {
  if (resizeRead >= 0) return resizeRead;
  int ends[2];
  if (pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0) return -1;
  resizeRead = ends[0];
  resizeWrite = ends[1];
  struct sigaction action {};
  action.sa_handler = OnResize;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(SIGWINCH, &action, nullptr);
  return resizeRead;
}

void DrainResizeNotifier() {
  char bytes[64];
  while (read(resizeRead, bytes, sizeof bytes) > 0) {
  }
}

void ArmRestore(int fd, const termios& modes, std::string_view bytes) {
  restoreArmed = 0;
  restoreFd = fd;
  restoreModes = modes;
  restoreLength = std::min(bytes.size(), sizeof restoreBytes);
  std::memcpy(restoreBytes, bytes.data(), restoreLength);
  InstallFatalHandlers();
  restoreArmed = 1;
}

void DisarmRestore() {
  restoreArmed = 0;
}

}  // namespace gk::terminal_signals
