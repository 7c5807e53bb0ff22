// The clock service: milliseconds, delays and the 70 Hz vertical retrace.
#pragma once

#include <cstdint>

namespace gk {

class Clock {
 public:
  virtual ~Clock() = default;
  // Waits a number of milliseconds. Ends early only when a key arrives or
  // the pending IPX request completes.
  virtual void Delay(std::uint32_t milliseconds) = 0;
  // Milliseconds of a monotonic clock.
  virtual std::uint64_t Milliseconds() = 0;
};

// The vertical retrace of the display: a 70 Hz frame clock.
class Retrace {
 public:
  virtual ~Retrace() = default;
  // Returns at the start of the next vertical retrace.
  virtual void WaitVerticalRetrace() = 0;
};

}  // namespace gk
