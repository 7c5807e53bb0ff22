// Virtual time: delays return at once and move it on.
#include "platform/virtual/virtual_clock.h"

#include "platform/virtual/script_failure.h"

namespace gk {

// Moves a virtual millisecond counter forward instead of sleeping. Delay asks each wake source for
// its next event and cuts itself short at the earliest one that falls inside it, while the retrace
// wait works out a frame boundary. Both then go through AdvanceTo, which tells the listeners
// before it checks the time limit.
void VirtualClock::Delay(std::uint32_t milliseconds) {
  ++sleeps;
  std::uint64_t end = now_ + milliseconds;
  for (const auto& next : wakeSources_) {
    const std::optional<std::uint64_t> wake = next();
    if (wake && *wake > now_ && *wake < end) end = *wake;
  }
  AdvanceTo(end);
}

void VirtualClock::AdvanceTo(std::uint64_t time) {
  if (time <= now_) return;
  now_ = time;
  for (const auto& listener : listeners_) listener(now_);
  if (PastLimit()) {
    FailScript("The program runs on past the test's limit of " + std::to_string(limit_) +
                   " ms of virtual time (now " + std::to_string(now_) + " ms).",
               describe ? describe() : std::string());
  }
}

void VirtualClock::AddWakeSource(std::function<std::optional<std::uint64_t>()> next) {
  wakeSources_.push_back(std::move(next));
}

void VirtualClock::AddListener(std::function<void(std::uint64_t)> listener) {
  listeners_.push_back(std::move(listener));
}

VirtualRetrace::VirtualRetrace(VirtualClock& clock, const Dac& dac) : clock_(clock), dac_(dac) {}

void VirtualRetrace::WaitVerticalRetrace() {
  constexpr std::uint64_t kFramesPerSecond = 70;
  // The + 1 puts the target strictly ahead, so that each wait moves time. At 0 ms frame 1 is next,
  // due at 15 ms; at 15 ms, 15 * 70 / 1000 + 1 gives frame 2, due at 29 ms.
  const std::uint64_t nextFrame = clock_.Now() * kFramesPerSecond / 1000 + 1;
  clock_.AdvanceTo((nextFrame * 1000 + kFramesPerSecond - 1) / kFramesPerSecond);
  ++waits;
  frames.push_back(Frame{clock_.Now(), dac_.writes, dac_.entries});
  while (frames.size() > frameCapacity) frames.pop_front();
}

}  // namespace gk
