#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/vesa_bios.h"

namespace gk {

struct VesaModeEntry {
  std::uint16_t number = 0;
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::uint8_t bitsPerPixel = 8;
  std::uint16_t attributes = 0x1B;  // bit 4: graphics
  std::uint16_t granularityKb = 64;
};

// A few modes of each kind: 8, 15, 16 bits, a 4-bit one and a text mode.
std::vector<VesaModeEntry> SmallVesaModeTable();

// A VESA BIOS that answers from a table the test sets up (by default the
// small table above).
class VirtualVesaBios : public VesaBios {
 public:
  using Mode = VesaModeEntry;
  bool present = true;  // false: 4F00h fails
  std::string signature = "VESA";
  std::uint16_t version = 0x0200;  // major in the high byte
  std::string oemName = "Virtual VGA";
  std::vector<Mode> modes;                  // listed in this order
  std::vector<std::uint16_t> failingModes;  // 4F01h fails, buffer left as it was

  std::uint16_t Call(std::uint16_t ax, std::uint16_t cx, VesaBuffer& buffer) override;
  std::uint8_t ReadByte(std::uint16_t segment, std::uint16_t offset) override;

  // Where the far pointers of 4F00h lead.
  static constexpr std::uint16_t kSegment = 0xC000;
  static constexpr std::uint16_t kOemOffset = 0x0100;
  static constexpr std::uint16_t kModeListOffset = 0x0400;
};

}  // namespace gk
