// Failure reports of the virtual platform, through the hook a test framework installs.
#include "platform/virtual/script_failure.h"

#include <cstdio>

namespace gk {
namespace {

void ToStandardError(const std::string& report) {
  std::fprintf(stderr, "%s\n", report.c_str());
}

FailureHook failureHook = ToStandardError;

}  // namespace

void SetFailureHook(FailureHook hook) {
  failureHook = hook != nullptr ? hook : ToStandardError;
}

void ReportFailure(const std::string& report) {
  failureHook(report);
}

void FailScript(const std::string& why, const std::string& machine) {
  ReportFailure(why + "\n" + machine);
  throw ScriptExhausted(why);
}

}  // namespace gk
