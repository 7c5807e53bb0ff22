// The VESA BIOS Extensions and the memory their far pointers lead into.
#pragma once

#include <array>
#include <cstdint>

namespace gk {

using VesaBuffer = std::array<std::uint8_t, 256>;

// The VESA BIOS Extensions (int 10h, AX = 4Fxxh) and the memory its far
// pointers lead into.
class VesaBios {
 public:
  virtual ~VesaBios() = default;
  // Calls a VBE function with AX and CX; fills the buffer (ES:DI) and
  // returns AX as the BIOS leaves it (004Fh on success).
  virtual std::uint16_t Call(std::uint16_t ax, std::uint16_t cx, VesaBuffer& buffer) = 0;
  // Reads the byte at segment:offset (where the BIOS's far pointers lead).
  virtual std::uint8_t ReadByte(std::uint16_t segment, std::uint16_t offset) = 0;
};

}  // namespace gk
