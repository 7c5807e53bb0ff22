// Runs a program in a tmux pane and tells the pane its process id and, when
// it ends, its exit code (128 + the signal when a signal ended it).
//
//   gk_exit_code_recorder PROGRAM [ARGUMENT...]

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/support/recorded_pane_options.h"
#include "tests/support/run_command.h"

extern char** environ;

namespace {

// Sets a pane option through the tmux server the pane belongs to ($TMUX).
void TellPane(const char* option, const std::string& value) {
  const char* pane = std::getenv("TMUX_PANE");
  if (pane == nullptr) return;
  gk::testing::RunCommand({"tmux", "set-option", "-p", "-t", pane, option, value},
                          std::chrono::seconds(10));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: gk_exit_code_recorder PROGRAM [ARGUMENT...]\n");
    return 2;
  }
  // Keys that interrupt the program do not end the recorder, as with
  // system(); the program itself gets the default handling back.
  std::signal(SIGINT, SIG_IGN);
  std::signal(SIGQUIT, SIG_IGN);
  sigset_t restored;
  sigemptyset(&restored);
  sigaddset(&restored, SIGINT);
  sigaddset(&restored, SIGQUIT);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  posix_spawnattr_setsigdefault(&attributes, &restored);
  pid_t child = 0;
  const int failed = posix_spawnp(&child, argv[1], nullptr, &attributes, argv + 1, environ);
  posix_spawnattr_destroy(&attributes);
  int code = 127;
  if (failed) {
    std::fprintf(stderr, "cannot start %s\n", argv[1]);
  } else {
    TellPane(gk::pty::kProgramPidOption, std::to_string(child));
    int status = 0;
    pid_t waited = 0;
    while ((waited = waitpid(child, &status, 0)) < 0 && errno == EINTR) {
    }
    if (waited == child) code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  TellPane(gk::pty::kExitCodeOption, std::to_string(code));
  return code;
}
