// Reads the VESA controller and mode information into the mode table.
#include "video/vesa_modes.h"

#include <string>

namespace gk {

namespace {

// Asks the VESA BIOS for its controller block, then follows the far pointer in that block to a
// list of mode numbers and queries each one into a table entry. The helpers decode little-endian
// words and segment:offset pointers from the reply buffers and from BIOS memory. The results land
// in the shared VesaInfo, which is cleared before each discovery.
constexpr std::uint16_t kVesaSuccess = 0x004F;
constexpr std::uint16_t kControllerInfo = 0x4F00;
constexpr std::uint16_t kModeInfo = 0x4F01;
constexpr std::uint16_t kModeListEnd = 0xFFFF;
constexpr std::uint16_t kGraphicsAttribute = 0x10;
// A list that never ends stops here: a far pointer reaches 64 KB at most.
constexpr std::uint32_t kMaxModeListWords = 0x8000;

std::uint16_t WordAt(const VesaBuffer& buffer, std::size_t offset) {
  return static_cast<std::uint16_t>(buffer[offset] | (buffer[offset + 1] << 8));
}

struct FarPointer {
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;
};

// The offset word is stored first and the segment second, so the two reads are swapped to fit the
// struct's order.
FarPointer FarPointerAt(const VesaBuffer& buffer, std::size_t offset) {
  return {WordAt(buffer, offset + 2), WordAt(buffer, offset)};
}

std::uint16_t ReadWord(VesaBios& bios, FarPointer at, std::uint32_t index) {
  // The cast wraps within the segment: offset FFFEh with index 1 gives 0000h.
  const auto offset = static_cast<std::uint16_t>(at.offset + index * 2);
  return static_cast<std::uint16_t>(bios.ReadByte(at.segment, offset) |
                                    (bios.ReadByte(at.segment, offset + 1) << 8));
}

std::string ReadOemText(VesaBios& bios, FarPointer at) {
  std::string text;
  // Ends at a zero byte or at 255 characters, the capacity of OemName, so unterminated text cannot
  // loop forever.
  for (std::uint16_t i = 0; text.size() < 255; ++i) {
    const std::uint8_t c = bios.ReadByte(at.segment, static_cast<std::uint16_t>(at.offset + i));
    if (c == 0) break;
    text += static_cast<char>(c);
  }
  return text;
}

VesaMode ModeFromInfo(std::uint16_t number, const VesaBuffer& info) {
  VesaMode mode;
  mode.ModeNumber = number;
  mode.Width = WordAt(info, 18);
  mode.Height = WordAt(info, 20);
  const std::uint8_t bits = info[25];
  // 8 bits give 256 colours; 32 or more give 0, because shifting a 32-bit value that far is
  // undefined.
  mode.Colors = bits < 32 ? std::uint32_t{1} << bits : 0;
  mode.IsGraphics = (WordAt(info, 0) & kGraphicsAttribute) != 0 ? 1 : 0;
  mode.WindowGranularity = std::uint32_t{WordAt(info, 4)} * 1024;
  return mode;
}

}  // namespace

void DiscoverVesaModes(Platform& platform) {
  // Cleared first, so both early returns leave ModeCount at 0.
  VesaInfo = VesaInfoRecord{};
  VesaBuffer controller{};
  if (platform.vesa.Call(kControllerInfo, 0, controller) != kVesaSuccess) return;
  if (std::string_view(reinterpret_cast<const char*>(controller.data()), 4) != "VESA") return;
  VesaInfo.VersionMajor = controller[5];
  VesaInfo.VersionMinor = controller[4];
  VesaInfo.OemName = ReadOemText(platform.vesa, FarPointerAt(controller, 6));

  const FarPointer list = FarPointerAt(controller, 14);
  VesaBuffer info{};  // not cleared between modes, as under the BIOS
  std::size_t count = 0;
  for (std::uint32_t i = 0; i < kMaxModeListWords && count < kMaxVesaModes; ++i) {
    const std::uint16_t number = ReadWord(platform.vesa, list, i);
    if (number == kModeListEnd) break;
    platform.vesa.Call(kModeInfo, number, info);
    VesaInfo.Modes[count++] = ModeFromInfo(number, info);
  }
  // The loop stops at kMaxVesaModes, 100, so the count fits in a byte.
  VesaInfo.ModeCount = static_cast<std::uint8_t>(count);
}

void ResetVideoState() {
  VesaInfo = VesaInfoRecord{};
}

}  // namespace gk
