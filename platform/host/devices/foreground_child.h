// Runs a program in its own process group as the terminal's foreground job.
#pragma once

#include <string>
#include <vector>

namespace gk {

// A program to run directly (never through a shell) and wait for.
struct ChildProgram {
  std::string path;                    // host path of the executable
  std::vector<std::string> arguments;  // argv, the program's name first
  std::string workingDirectory;        // host directory
  // Where standard output and error go (appended); empty: where the
  // Mapper's go. A program with a log also reads /dev/null, not the terminal.
  std::string logFile;
};

struct ChildOutcome {
  // False when the program could not be started; `error` says why (errno).
  bool started = false;
  int error = 0;
  // How it ended (a waitpid status) when it was started.
  int status = 0;
};

// Runs the program in its own process group, which becomes the terminal's
// foreground group while it runs (so that Ctrl-C and Ctrl-Z reach it and
// not the Mapper), and waits until it ends. `terminalFd` is -1 without a
// terminal. Signal dispositions are reset and the Mapper's other file
// descriptors are closed for the child.
ChildOutcome RunInForeground(const ChildProgram& program, int terminalFd);

}  // namespace gk
