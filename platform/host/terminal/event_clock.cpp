// The clock and the vertical retrace of the terminal host, waiting in the event loop.
#include "platform/host/terminal/event_clock.h"

namespace gk {

// A delay of 0 still takes in pending input once before the deadline ends the wait. Codes queued
// before the call do not cut it short.
void EventClock::Delay(std::uint32_t milliseconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  events_.Wait({.deadline = deadline, .keyArrives = true, .requestCompletes = true});
}

std::uint64_t EventClock::Milliseconds() {
  const auto sinceEpoch = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count());
}

FrameRetrace::FrameRetrace(EventLoop& events)
    : events_(events), start_(std::chrono::steady_clock::now()) {}

void FrameRetrace::WaitVerticalRetrace() {
  using Frames = std::chrono::duration<std::int64_t, std::ratio<1, kFramesPerSecond>>;
  const auto elapsed = std::chrono::steady_clock::now() - start_;
  // The boundary after the current frame: 20 ms from the start is frame 1.4, so the wait runs to
  // frame 2, at about 28.6 ms. A late caller skips the missed frames.
  const Frames next = std::chrono::floor<Frames>(elapsed) + Frames(1);
  const auto deadline = start_ + std::chrono::duration_cast<EventLoop::TimePoint::duration>(next);
  events_.Wait({.deadline = deadline});
}

}  // namespace gk
