#pragma once

#include <cstdint>

namespace gk {

// DOS keys: a character code, or 0 followed by the scan code of a key that
// has no character (cursor, function and Alt keys).
class Keyboard {
 public:
  virtual ~Keyboard() = default;
  virtual bool KeyPressed() = 0;
  // Waits for a key; an idle wait uses no CPU.
  virtual std::uint8_t ReadKey() = 0;
};

}  // namespace gk
