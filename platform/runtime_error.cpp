// Runtime errors that end the program as the DOS runtime does.
#include <cstdlib>
#include <string>

#include "platform/platform.h"

namespace gk {

[[noreturn]] void RuntimeError(Platform& platform, int code) {
  platform.console.WriteLine("Runtime error " + std::to_string(code));
  platform.process.Exit(code);
  std::abort();  // Exit never returns; the compiler cannot see that through a virtual call
}

}  // namespace gk
