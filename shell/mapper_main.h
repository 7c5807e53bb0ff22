#pragma once

#include "platform/platform.h"

namespace gk {

// The Mapper: process start, then the main loop until the program ends
// through the platform. Never returns.
[[noreturn]] void RunMapper(Platform& platform);

}  // namespace gk
