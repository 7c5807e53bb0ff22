// The tests' keyboard: scripted keys, checks and pauses.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/keyboard.h"
#include "platform/virtual/script_failure.h"

namespace gk {

class VirtualClock;

// The keyboard of the tests: a queue of DOS keys, checks that run when the
// program reaches them, and pauses that hold back the keys behind them.
class ScriptedKeyboard : public Keyboard {
 public:
  explicit ScriptedKeyboard(VirtualClock& clock);

  void PushKey(std::uint8_t code);
  void PushText(std::string_view text);      // each byte one key
  void PushExtended(std::uint8_t scanCode);  // 0, then the scan code
  // Runs when the program next asks for a key (or whether one waits).
  void PushCheck(std::function<void()> check);
  // The keys behind it arrive `milliseconds` of virtual time after the
  // program first reaches the pause.
  void PushPause(std::uint32_t milliseconds);

  bool KeyPressed() override;
  std::uint8_t ReadKey() override;

  // The virtual time at which the next key arrives, if a pause holds it.
  std::optional<std::uint64_t> NextArrival() const;
  // Keys and steps not yet used.
  std::size_t Remaining() const { return steps_.size(); }
  // Key polls with no virtual time passing that count as a busy loop.
  void SetBusyPollLimit(std::uint64_t polls) { busyPollLimit_ = polls; }
  // What a failure message shows of the machine (the screen).
  std::function<std::string()> describe;

 private:
  struct Step {
    enum class Kind { Key, Check, Pause } kind;
    std::uint8_t code = 0;
    std::function<void()> check;
    std::uint32_t pauseMs = 0;
    std::optional<std::uint64_t> readyAt;
  };
  // Runs the checks at the front and starts or ends pauses; true when a key
  // is at the front and ready.
  bool Advance();
  std::string Machine() const;

  VirtualClock& clock_;
  std::deque<Step> steps_;
  std::uint64_t busyPollLimit_ = 1'000'000;
  std::uint64_t pollsAtSameTime_ = 0;
  std::uint64_t lastPollTime_ = 0;
};

}  // namespace gk
