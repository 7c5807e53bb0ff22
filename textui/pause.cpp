/*
 * Waits for a deadline on the platform clock, delaying again for the remainder whenever a delay
 * returns early.
 */
#include "textui/pause.h"

namespace gk {

void Pause(Platform& platform, std::uint32_t milliseconds) {
  const std::uint64_t end = platform.clock.Milliseconds() + milliseconds;
  for (std::uint64_t now = platform.clock.Milliseconds(); now < end;
       now = platform.clock.Milliseconds()) {
    platform.clock.Delay(static_cast<std::uint32_t>(end - now));
  }
}

}  // namespace gk
