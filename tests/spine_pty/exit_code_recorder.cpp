// Runs a program and writes its exit code into a file when it ends, for
// tests that run programs in a terminal multiplexer, which does not always
// report the exit code of a program that ends at once.
//
//   gk_exit_code_recorder FILE PROGRAM [ARGUMENT...]

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: gk_exit_code_recorder FILE PROGRAM [ARGUMENT...]\n");
    return 2;
  }
  const pid_t child = ::fork();
  if (child == 0) {
    ::execvp(argv[2], argv + 2);
    std::perror(argv[2]);
    _exit(127);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return 1;
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::ofstream(argv[1]) << code << "\n";
  return code;
}
