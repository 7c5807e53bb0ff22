// How the virtual platform reports a failed script or a fault of the program under test.
#pragma once

#include <stdexcept>
#include <string>

namespace gk {

// Thrown when the program waits for a key the script does not hold, or runs
// past the test's time limit: the failure is reported, and the exception
// unwinds out of the program.
struct ScriptExhausted : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Where reports go: the test framework installs its own hook; without one
// they go to standard error.
using FailureHook = void (*)(const std::string& report);
void SetFailureHook(FailureHook hook);

// Reports a fault of the program (the test goes on).
void ReportFailure(const std::string& report);

// Reports the reason and what the machine shows, then throws ScriptExhausted.
[[noreturn]] void FailScript(const std::string& why, const std::string& machine);

}  // namespace gk
