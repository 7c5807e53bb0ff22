#pragma once

#include <string>
#include <vector>

namespace gk::testing_support {

struct CommandResult {
  int exitCode = -1;   // -1: killed, or did not start
  std::string output;  // standard output and error together
};

// Runs a command (no shell) and waits for it, killing it after a timeout.
CommandResult RunCommand(const std::vector<std::string>& arguments, int timeoutSeconds = 60);

}  // namespace gk::testing_support
