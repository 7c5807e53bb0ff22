#pragma once

#include <stdexcept>
#include <string>

namespace gk {

// Thrown when the program waits for a key the script does not hold, or runs
// past the test's time limit: the test has already failed, and the
// exception unwinds out of the program.
struct ScriptExhausted : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Fails the running test with the reason and what the machine shows, then
// throws ScriptExhausted.
[[noreturn]] void FailScript(const std::string& why, const std::string& machine);

}  // namespace gk
