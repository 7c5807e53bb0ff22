// The clock and the vertical retrace of the terminal host, waiting in the event loop.
#pragma once

#include "platform/clock.h"
#include "platform/host/terminal/event_loop.h"

namespace gk {

// Time on the monotonic clock; a delay is a wait in the event loop.
class EventClock : public Clock {
 public:
  explicit EventClock(EventLoop& events) : events_(events) {}

  // Ends early when a key arrives or the pending IPX request completes.
  void Delay(std::uint32_t milliseconds) override;
  std::uint64_t Milliseconds() override;

 private:
  EventLoop& events_;
};

// The vertical retrace as a 70 Hz frame clock counted from its start: a
// wait lasts until the next frame begins.
class FrameRetrace : public Retrace {
 public:
  static constexpr int kFramesPerSecond = 70;

  explicit FrameRetrace(EventLoop& events);

  void WaitVerticalRetrace() override;

 private:
  EventLoop& events_;
  EventLoop::TimePoint start_;
};

}  // namespace gk
