/*
 * Answers the VESA controller and mode queries from plain tables, writing the results into the
 * caller's buffer at fixed offsets. The controller answer holds far pointers rather than the texts
 * and lists themselves, and the caller follows them one byte at a time through ReadByte, which
 * computes each byte from oemName and modes. A change to those members therefore shows at the next
 * read, without a new call.
 */
#include "platform/virtual/virtual_vesa_bios.h"

#include <algorithm>

namespace gk {

namespace {

constexpr std::uint16_t kSuccess = 0x004F;
constexpr std::uint16_t kFailed = 0x014F;
constexpr std::uint16_t kControllerInfo = 0x4F00;
constexpr std::uint16_t kModeInfo = 0x4F01;
constexpr std::uint16_t kModeListEnd = 0xFFFF;

// Stores the low byte first, whatever the host's byte order: 0x0200 becomes 00 02.
void PutWord(VesaBuffer& buffer, std::size_t offset, std::uint16_t value) {
  buffer[offset] = static_cast<std::uint8_t>(value & 0xFF);
  buffer[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

// The offset word comes before the segment word, so C000:0400 is stored as 00 04 00 C0.
void PutFarPointer(VesaBuffer& buffer, std::size_t offset, std::uint16_t segment,
                   std::uint16_t pointerOffset) {
  PutWord(buffer, offset, pointerOffset);
  PutWord(buffer, offset + 2, segment);
}

}  // namespace

std::uint16_t VirtualVesaBios::Call(std::uint16_t ax, std::uint16_t cx, VesaBuffer& buffer) {
  if (!present) return ax;  // no BIOS handles the call: AX comes back unchanged
  if (ax == kControllerInfo) {
    // A signature shorter than four characters is padded with zeros, and a longer one is cut.
    for (std::size_t i = 0; i < 4; ++i) {
      buffer[i] = i < signature.size() ? static_cast<std::uint8_t>(signature[i]) : 0;
    }
    PutWord(buffer, 4, version);
    PutFarPointer(buffer, 6, kSegment, kOemOffset);
    PutFarPointer(buffer, 14, kSegment, kModeListOffset);
    PutWord(buffer, 18, 64);  // memory in 64 KB blocks
    return kSuccess;
  }
  if (ax == kModeInfo) {
    const auto mode =
        std::find_if(modes.begin(), modes.end(), [cx](const Mode& m) { return m.number == cx; });
    // Both checks come before the first write, so a failed query leaves the buffer untouched. A
    // mode in failingModes still appears in the mode list that ReadByte serves.
    if (mode == modes.end() ||
        std::find(failingModes.begin(), failingModes.end(), cx) != failingModes.end()) {
      return kFailed;
    }
    PutWord(buffer, 0, mode->attributes);
    PutWord(buffer, 4, mode->granularityKb);
    PutWord(buffer, 6, 64);  // window size in KB
    PutWord(buffer, 8, 0xA000);
    PutWord(buffer, 16, static_cast<std::uint16_t>(mode->width * mode->bitsPerPixel / 8));
    PutWord(buffer, 18, mode->width);
    PutWord(buffer, 20, mode->height);
    buffer[25] = mode->bitsPerPixel;
    return kSuccess;
  }
  return kFailed;
}

std::uint8_t VirtualVesaBios::ReadByte(std::uint16_t segment, std::uint16_t offset) {
  if (segment != kSegment) return 0;
  if (offset >= kOemOffset && offset < kModeListOffset) {
    const std::size_t i = offset - kOemOffset;
    // The zero after the last character ends the name. The name has 0x300 bytes of room before the
    // mode list begins.
    return i < oemName.size() ? static_cast<std::uint8_t>(oemName[i]) : 0;
  }
  if (offset >= kModeListOffset) {
    // Each mode takes two bytes, low byte first. Offset 0x0403 gives i = 1 and an odd remainder,
    // so it reads the high byte of the second mode's number. Past the last mode, each word reads
    // as the end mark.
    const std::size_t i = (offset - kModeListOffset) / 2;
    const std::uint16_t word = i < modes.size() ? modes[i].number : kModeListEnd;
    return (offset - kModeListOffset) % 2 == 0 ? static_cast<std::uint8_t>(word & 0xFF)
                                               : static_cast<std::uint8_t>(word >> 8);
  }
  return 0;
}

std::vector<VesaModeEntry> SmallVesaModeTable() {
  // Bit 4 is set in 0x1B and clear in 0x0F, which marks the last entry as text; its 80 by 60
  // counts character cells.
  constexpr std::uint16_t kGraphics = 0x1B;
  constexpr std::uint16_t kText = 0x0F;
  return {
      {0x101, 640, 480, 8, kGraphics, 64},  {0x103, 800, 600, 8, kGraphics, 64},
      {0x102, 800, 600, 4, kGraphics, 64},  {0x110, 640, 480, 15, kGraphics, 64},
      {0x111, 640, 480, 16, kGraphics, 64}, {0x105, 1024, 768, 8, kGraphics, 64},
      {0x108, 80, 60, 4, kText, 64},
  };
}

}  // namespace gk
