// The display model: text memory, the VGA DAC, the character generator and the picture.
#include "platform/display.h"

namespace gk {

void Dac::SetWriteIndex(std::uint8_t index) {
  writeIndex_ = index;
  writeComponent_ = 0;
}

void Dac::SetReadIndex(std::uint8_t index) {
  readIndex_ = index;
  readComponent_ = 0;
}

void Dac::WriteData(std::uint8_t value) {
  entries[static_cast<std::size_t>(writeIndex_ * 3 + writeComponent_)] = value & 0x3F;
  ++writes;
  if (++writeComponent_ == 3) {
    writeComponent_ = 0;
    writeIndex_ = (writeIndex_ + 1) & 0xFF;
  }
}

std::uint8_t Dac::ReadData() {
  const std::uint8_t value = entries[static_cast<std::size_t>(readIndex_ * 3 + readComponent_)];
  if (++readComponent_ == 3) {
    readComponent_ = 0;
    readIndex_ = (readIndex_ + 1) & 0xFF;
  }
  return value;
}

// Registers 0-63 hold the 64 colours of the EGA palette (bits 0-2 add 2/3 of
// blue, green, red; bits 3-5 add 1/3); text colours use 0-5, 20, 7, 56-63.
// The registers above 63 play no part in the text modes and are left black.
void LoadDefaultPalette(Dac& dac) {
  dac.entries.fill(0);
  for (int index = 0; index < 64; ++index) {
    const auto level = [index](int strongBit, int weakBit) {
      return static_cast<std::uint8_t>(((index >> strongBit) & 1) * 42 +
                                       ((index >> weakBit) & 1) * 21);
    };
    dac.entries[static_cast<std::size_t>(index * 3 + 0)] = level(2, 5);
    dac.entries[static_cast<std::size_t>(index * 3 + 1)] = level(1, 4);
    dac.entries[static_cast<std::size_t>(index * 3 + 2)] = level(0, 3);
  }
  ++dac.writes;
}

}  // namespace gk
