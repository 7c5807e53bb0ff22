#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace gk::testing {

struct CommandResult {
  int status = -1;  // the exit code, -1 when it did not end normally
  bool timedOut = false;
  std::string output;  // stdout and stderr together
};

// Runs a program directly (no shell) and waits for it, killing it when it
// runs longer than the timeout.
CommandResult RunCommand(const std::vector<std::string>& argv,
                         std::chrono::milliseconds timeout = std::chrono::seconds(10));

}  // namespace gk::testing
