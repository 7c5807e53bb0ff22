// The tests' keyboard: scripted keys, checks and pauses.
#include "platform/virtual/scripted_keyboard.h"

#include "platform/virtual/virtual_clock.h"

namespace gk {

// Plays a queue of steps to the program under test. KeyPressed and ReadKey both go through
// Advance, which uses up checks and finished pauses until a key, a running pause or the end of the
// queue stops it; KeyPressed leaves the key in place and ReadKey takes it. ReadKey moves the
// shared clock over a pause, while KeyPressed only looks at it.
ScriptedKeyboard::ScriptedKeyboard(VirtualClock& clock) : clock_(clock) {}

void ScriptedKeyboard::PushKey(std::uint8_t code) {
  steps_.push_back(Step{Step::Kind::Key, code, {}, 0, {}});
}

void ScriptedKeyboard::PushText(std::string_view text) {
  for (char c : text) PushKey(static_cast<std::uint8_t>(c));
}

void ScriptedKeyboard::PushExtended(std::uint8_t scanCode) {
  PushKey(0);
  PushKey(scanCode);
}

void ScriptedKeyboard::PushCheck(std::function<void()> check) {
  steps_.push_back(Step{Step::Kind::Check, 0, std::move(check), 0, {}});
}

void ScriptedKeyboard::PushPause(std::uint32_t milliseconds) {
  steps_.push_back(Step{Step::Kind::Pause, 0, {}, milliseconds, {}});
}

bool ScriptedKeyboard::Advance() {
  while (!steps_.empty()) {
    Step& step = steps_.front();
    switch (step.kind) {
      case Step::Kind::Key:
        return true;
      case Step::Kind::Check: {
        // The check is moved out and its step removed before it runs, so it may itself push steps
        // or ask for keys without meeting itself again.
        const std::function<void()> check = std::move(step.check);
        steps_.pop_front();
        check();
        break;
      }
      case Step::Kind::Pause:
        // The deadline is set once, on the first visit, so repeated polls do not prolong the
        // pause.
        if (!step.readyAt) step.readyAt = clock_.Now() + step.pauseMs;
        if (clock_.Now() < *step.readyAt) return false;
        steps_.pop_front();
        break;
    }
  }
  return false;
}

std::string ScriptedKeyboard::Machine() const {
  return describe ? describe() : std::string();
}

bool ScriptedKeyboard::KeyPressed() {
  if (clock_.Now() != lastPollTime_) {
    lastPollTime_ = clock_.Now();
    pollsAtSameTime_ = 0;
  } else if (++pollsAtSameTime_ > busyPollLimit_) {
    FailScript("The program polls for keys in a busy loop: " + std::to_string(busyPollLimit_) +
                   " polls without any virtual time passing.",
               Machine());
  }
  return Advance();
}

std::uint8_t ScriptedKeyboard::ReadKey() {
  pollsAtSameTime_ = 0;
  for (;;) {
    if (Advance()) {
      const std::uint8_t code = steps_.front().code;
      steps_.pop_front();
      return code;
    }
    if (steps_.empty()) {
      FailScript("The program waits for a key, but the script holds no more keys.", Machine());
    }
    // A pause holds the next key back: the wait lasts until it arrives.
    clock_.AdvanceTo(*steps_.front().readyAt);
  }
}

std::optional<std::uint64_t> ScriptedKeyboard::NextArrival() const {
  for (const Step& step : steps_) {
    if (step.kind == Step::Kind::Check) continue;
    // Empty for a pause the program has not reached yet, since its deadline is not known.
    if (step.kind == Step::Kind::Pause) return step.readyAt;
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace gk
