// The keyboard service on the terminal: DOS key codes from the key decoder.
#include "platform/host/terminal/terminal_keyboard.h"

namespace gk {

bool TerminalKeyboard::KeyPressed() {
  if (!keys_.HasCode()) events_.TakeInput();
  return keys_.HasCode();
}

std::uint8_t TerminalKeyboard::ReadKey() {
  while (!keys_.HasCode()) events_.Wait({.deadline = std::nullopt, .keyArrives = true});
  return keys_.TakeCode();
}

}  // namespace gk
