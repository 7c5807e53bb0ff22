#include "platform/virtual/script_failure.h"

#include <gtest/gtest.h>

namespace gk {

void FailScript(const std::string& why, const std::string& machine) {
  ADD_FAILURE() << why << "\n" << machine;
  throw ScriptExhausted(why);
}

}  // namespace gk
