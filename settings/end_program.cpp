#include "settings/end_program.h"

#include <cstdlib>

namespace gk {

[[noreturn]] void EndProgram(Platform& platform, int code) {
  platform.process.Exit(code);
  std::abort();  // Exit never returns; the compiler cannot see that through a virtual call
}

}  // namespace gk
