#pragma once

#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/host/terminal_control.h"
#include "platform/speaker.h"

namespace gk::testing_support {

// A terminal that only notes what the process service asked of it.
class FakeTerminal : public TerminalControl {
 public:
  void Release() override { calls.push_back("release"); }
  void Reacquire() override { calls.push_back("reacquire"); }
  void Restore() override { calls.push_back("restore"); }
  int Fd() const override { return -1; }

  std::vector<std::string> calls;
};

class SilentSpeaker : public Speaker {
 public:
  void Sound(std::uint16_t) override {}
  void NoSound() override {}
};

class StillClock : public Clock {
 public:
  void Delay(std::uint32_t) override {}
  std::uint64_t Milliseconds() override { return 0; }
};

// A console on a display model, to read what was written.
struct TestConsole {
  Display display;
  SilentSpeaker speaker;
  StillClock clock;
  Console console{display, speaker, clock};

  // The text of a screen row, trailing blanks cut.
  std::string Row(int row) {
    std::string text;
    for (int column = 1; column <= kScreenColumns; ++column)
      text += static_cast<char>(display.text.Character(column, row));
    text.erase(text.find_last_not_of(" \0", std::string::npos, 2) + 1);
    return text;
  }
};

}  // namespace gk::testing_support
