// The keyboard service on the terminal: DOS key codes from the key decoder.
#pragma once

#include "platform/host/terminal/event_loop.h"
#include "platform/host/terminal/key_decoder.h"
#include "platform/keyboard.h"

namespace gk {

// The keyboard of the terminal: DOS key codes decoded from its input.
class TerminalKeyboard : public Keyboard {
 public:
  TerminalKeyboard(EventLoop& events, KeyDecoder& keys) : events_(events), keys_(keys) {}

  bool KeyPressed() override;
  // Sleeps in the event loop until a key comes.
  std::uint8_t ReadKey() override;

 private:
  EventLoop& events_;
  KeyDecoder& keys_;
};

}  // namespace gk
