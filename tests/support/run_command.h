#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace gk::testing {

struct CommandResult {
  int exitCode = -1;   // -1 when it did not start, was killed or ended by a signal
  std::string output;  // standard output
  std::string errors;  // standard error
};

// Runs a program directly (no shell), with no input, and waits for its end;
// one that runs longer than the timeout is killed with its process group.
CommandResult RunCommand(const std::vector<std::string>& argv,
                         std::chrono::milliseconds timeout = std::chrono::seconds(60));

}  // namespace gk::testing
