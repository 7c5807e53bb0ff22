// Virtual time: delays return at once and move it on.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/display.h"

namespace gk {

// Virtual time: delays return at once and move it on. A delay ends early at
// the moment a scripted key or an IPX packet arrives within it, as the
// host's delays do.
class VirtualClock : public Clock {
 public:
  void Delay(std::uint32_t milliseconds) override;
  std::uint64_t Milliseconds() override { return now_; }

  std::uint64_t Now() const { return now_; }
  // Moves time on to `time` (never back), telling the listeners.
  void AdvanceTo(std::uint64_t time);
  // Past this virtual time the program fails the test (a loop that never
  // ends, such as a poll for keys after the script ran out); 0 = no limit.
  void SetTimeLimit(std::uint64_t time) { limit_ = time; }
  bool PastLimit() const { return limit_ != 0 && now_ > limit_; }

  // Sources of events that end a delay early: each gives its next time.
  void AddWakeSource(std::function<std::optional<std::uint64_t>()> next);
  // Called after every move of time (the IPX peer is served there).
  void AddListener(std::function<void(std::uint64_t now)> listener);
  // What a failure message shows of the machine (the screen).
  std::function<std::string()> describe;
  // The delays and waits made: each one a sleep of the host.
  std::uint64_t sleeps = 0;

 private:
  std::uint64_t now_ = 0;
  std::uint64_t limit_ = 600'000;  // ten minutes
  std::vector<std::function<std::optional<std::uint64_t>()>> wakeSources_;
  std::vector<std::function<void(std::uint64_t)>> listeners_;
};

// The 70 Hz frame clock: each wait moves time on to the next frame boundary
// (k * 1000 / 70 ms, rounded up) and keeps a snapshot of the DAC as that
// frame shows it. Only the latest frames are kept, so that a long banner
// does not fill the memory.
class VirtualRetrace : public Retrace {
 public:
  VirtualRetrace(VirtualClock& clock, const Dac& dac);
  void WaitVerticalRetrace() override;

  struct Frame {
    std::uint64_t time = 0;  // virtual ms at the retrace
    std::uint64_t dacWrites = 0;
    std::array<std::uint8_t, 768> dac{};  // DAC content when the retrace began
  };
  std::uint64_t waits = 0;
  std::deque<Frame> frames;
  std::size_t frameCapacity = 4096;  // about a minute

 private:
  VirtualClock& clock_;
  const Dac& dac_;
};

}  // namespace gk
