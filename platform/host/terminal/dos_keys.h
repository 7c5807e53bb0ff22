#pragma once

#include <array>
#include <cstdint>

#include <termkey.h>

namespace gk {

// A key as DOS reports it: one character code, or 0 followed by a scan code.
struct DosKey {
  std::array<std::uint8_t, 2> codes{};
  int count = 0;  // 0: the key has no DOS code and is dropped
};

// The DOS key for a key that libtermkey decoded from the terminal's input.
DosKey DosKeyOf(const TermKeyKey& key);

}  // namespace gk
