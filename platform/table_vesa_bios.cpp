// A VESA BIOS that answers from a table of its card's modes.
#include "platform/table_vesa_bios.h"

#include <algorithm>
#include <array>

namespace gk {
namespace {

// Answers VBE calls from the card description and backs the far pointers in those answers with a
// ROM image computed byte by byte. Call picks the function by AX and fills the caller's buffer;
// the pointers it writes lead into kRomSegment, where ReadByte turns an address into a ROM offset
// for RomByte. Neither path keeps a copy, so a mode list read after a change to the card shows the
// changed card, even through an older pointer.
constexpr std::uint16_t kSuccess = 0x004F;
constexpr std::uint16_t kFailure = 0x014F;
constexpr std::uint16_t kControllerInfo = 0x4F00;
constexpr std::uint16_t kModeInfo = 0x4F01;
constexpr std::uint16_t kModeListEnd = 0xFFFF;
constexpr std::uint8_t kReturnFar = 0xCB;  // RETF, the whole window function
constexpr std::uint16_t kLinearFrameBufferAttribute = 0x80;
constexpr std::uint32_t kLinearFrameBuffer = 0xE0000000;

void PutWord(VesaBuffer& buffer, std::size_t offset, std::uint16_t value) {
  buffer[offset] = static_cast<std::uint8_t>(value & 0xFF);
  buffer[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

// Real-mode far pointers store the offset before the segment, both low byte first: C000:0100
// becomes the bytes 00 01 00 C0.
void PutFarPointer(VesaBuffer& buffer, std::size_t offset, std::uint16_t segment,
                   std::uint16_t pointerOffset) {
  PutWord(buffer, offset, pointerOffset);
  PutWord(buffer, offset + 2, segment);
}

std::uint8_t ByteOfWord(std::uint16_t word, std::size_t byte) {
  return static_cast<std::uint8_t>(byte == 0 ? word & 0xFF : word >> 8);
}

// Red, green, blue and reserved field sizes and positions of a direct
// colour mode, in the order of the mode information.
std::array<std::uint8_t, 8> ColourMasks(std::uint8_t bitsPerPixel) {
  switch (bitsPerPixel) {
    case 15:
      return {5, 10, 5, 5, 5, 0, 1, 15};
    // Each pair is a size and a bit position: here red has 5 bits from bit 11, green 6 from bit 5,
    // blue 5 from bit 0, and no bits are reserved.
    case 16:
      return {5, 11, 6, 5, 5, 0, 0, 0};
    case 32:
      return {8, 16, 8, 8, 8, 0, 8, 24};
    default:
      return {};
  }
}

}  // namespace

std::uint16_t TableVesaBios::Call(std::uint16_t ax, std::uint16_t cx, VesaBuffer& buffer) {
  if (!present) return ax;
  if (ax == kControllerInfo) {
    FillControllerInfo(buffer);
    return kSuccess;
  }
  if (ax == kModeInfo) {
    // CX is compared whole, so a mode number with extra flag bits set, such as 4101h for 0101h,
    // counts as not listed.
    const auto mode = std::find_if(modes.begin(), modes.end(),
                                   [cx](const VesaModeEntry& entry) { return entry.number == cx; });
    if (mode == modes.end() ||
        std::find(failingModes.begin(), failingModes.end(), cx) != failingModes.end()) {
      return kFailure;
    }
    FillModeInfo(*mode, buffer);
    return kSuccess;
  }
  return kFailure;
}

std::uint8_t TableVesaBios::ReadByte(std::uint16_t segment, std::uint16_t offset) {
  // The address is worked out in 32 bits, so different pairs for the same place agree: C000:0200
  // and C020:0000 both give ROM offset 200h. Addresses outside the ROM read as zero.
  const std::uint32_t address = segment * 16u + offset;
  const std::uint32_t romStart = kRomSegment * 16u;
  if (address < romStart || address >= romStart + kRomSize) return 0;
  return RomByte(address - romStart);
}

std::uint8_t TableVesaBios::RomByte(std::size_t at) const {
  if (at >= kOemTextOffset && at < kWindowFunctionOffset) {
    // The text is cut so that its terminating zero still fits.
    const std::size_t i = at - kOemTextOffset;
    // There is room for 127 characters and the zero, which then lies at 17Fh at the latest, just
    // before the window function.
    const std::size_t length =
        std::min<std::size_t>(oemName.size(), kWindowFunctionOffset - kOemTextOffset - 1);
    return i < length ? static_cast<std::uint8_t>(oemName[i]) : 0;
  }
  if (at == kWindowFunctionOffset) return kReturnFar;
  if (at >= kModeListOffset) {
    // The list is cut so that its end mark still fits.
    const std::size_t i = (at - kModeListOffset) / 2;
    // At most 16127 modes fit before the end mark. With two modes, 200h to 203h hold their
    // numbers, 204h and 205h hold FFFFh, and the rest reads as zero.
    const std::size_t listed = std::min(modes.size(), (kRomSize - kModeListOffset) / 2 - 1);
    const std::uint16_t word = i < listed ? modes[i].number : i == listed ? kModeListEnd : 0;
    return ByteOfWord(word, (at - kModeListOffset) % 2);
  }
  return 0;
}

void TableVesaBios::FillControllerInfo(VesaBuffer& buffer) const {
  // Clearing first leaves the fields not set below at zero and pads a signature shorter than four
  // characters.
  buffer.fill(0);
  std::copy_n(signature.begin(), std::min<std::size_t>(signature.size(), 4), buffer.begin());
  PutWord(buffer, 4, version);
  PutFarPointer(buffer, 6, kRomSegment, kOemTextOffset);
  PutFarPointer(buffer, 14, kRomSegment, kModeListOffset);
  PutWord(buffer, 18, memoryBlocks);
}

void TableVesaBios::FillModeInfo(const VesaModeEntry& mode, VesaBuffer& buffer) const {
  const bool planar = mode.bitsPerPixel == 4;
  // A planar line holds one bit per pixel in each plane, so 640 pixels take 80 bytes. Other depths
  // round up to whole bytes: 15 bits take 2, which makes 1280 bytes for 640 pixels.
  const std::uint16_t bytesPerLine =
      planar ? mode.width / 8
             : static_cast<std::uint16_t>(mode.width * ((mode.bitsPerPixel + 7) / 8));
  const std::uint64_t pageBytes = std::uint64_t{bytesPerLine} * mode.height * (planar ? 4 : 1);
  // A mode with no width or height has no page size to divide by and counts as zero pages.
  const std::uint64_t pages = pageBytes > 0 ? memoryBlocks * 65536ull / pageBytes : 0;

  buffer.fill(0);
  PutWord(buffer, 0, mode.attributes);
  buffer[2] = 0x07;  // window A: exists, readable, writable
  PutWord(buffer, 4, mode.granularityKb);
  PutWord(buffer, 6, 64);      // window size, KB
  PutWord(buffer, 8, 0xA000);  // window A segment
  PutFarPointer(buffer, 12, kRomSegment, kWindowFunctionOffset);
  PutWord(buffer, 16, bytesPerLine);
  PutWord(buffer, 18, mode.width);
  PutWord(buffer, 20, mode.height);
  buffer[22] = 8;               // character cell width
  buffer[23] = 16;              // character cell height
  buffer[24] = planar ? 4 : 1;  // memory planes
  buffer[25] = mode.bitsPerPixel;
  buffer[26] = 1;                                              // banks
  buffer[27] = planar ? 3 : (mode.bitsPerPixel == 8 ? 4 : 6);  // planar, packed, direct
  // The field holds the number of pages less one, capped to fit a byte. 640x480 in 8 bits needs
  // 307200 bytes, so 64 memory blocks hold 13 pages and the field says 12.
  buffer[29] = static_cast<std::uint8_t>(pages > 0 ? std::min<std::uint64_t>(pages - 1, 255) : 0);
  buffer[30] = 1;
  const auto masks = ColourMasks(mode.bitsPerPixel);
  std::copy(masks.begin(), masks.end(), buffer.begin() + 31);
  if (mode.attributes & kLinearFrameBufferAttribute) {
    PutWord(buffer, 40, static_cast<std::uint16_t>(kLinearFrameBuffer & 0xFFFF));
    PutWord(buffer, 42, static_cast<std::uint16_t>(kLinearFrameBuffer >> 16));
  }
}

}  // namespace gk
