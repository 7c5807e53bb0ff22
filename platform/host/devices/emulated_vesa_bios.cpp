/*
 * Answers two VESA BIOS calls from fixed tables, without touching real hardware: 0x4F00 describes
 * the card and 0x4F01 describes one mode. The constructor lays the card's text, its mode list and
 * a stub function into rom_, which does not change afterwards. Call fills the caller's buffer; the
 * far pointers in it lead back into rom_, whose bytes the caller fetches through ReadByte. The ROM
 * list and the mode lookup both come from Modes(), so a listed mode is one that 0x4F01 can
 * describe.
 */
#include "platform/host/devices/emulated_vesa_bios.h"

#include <algorithm>
#include <string_view>

namespace gk {
namespace {

constexpr std::uint16_t kSuccess = 0x004F;
constexpr std::uint16_t kFailure = 0x014F;
constexpr std::string_view kOemText = "S3 Incorporated. Trio64";
constexpr std::uint16_t kVideoMemoryBlocks = 32;  // 2 MB in 64 KB blocks
constexpr std::uint32_t kLinearFrameBuffer = 0xE0000000;

// Low byte first, as x86 data is laid out, whatever the host's own order: 0x0200 is stored as 00
// 02.
void PutWord(VesaBuffer& buffer, std::size_t offset, std::uint16_t value) {
  buffer[offset] = static_cast<std::uint8_t>(value & 0xFF);
  buffer[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

void PutFarPointer(VesaBuffer& buffer, std::size_t offset, std::uint16_t segment,
                   std::uint16_t pointerOffset) {
  // A real-mode far pointer has its offset before its segment: C000:0100 becomes 00 01 00 C0.
  PutWord(buffer, offset, pointerOffset);
  PutWord(buffer, offset + 2, segment);
}

// Red, green, blue and reserved field sizes and positions of a direct
// colour mode, in the order of the mode information.
std::array<std::uint8_t, 8> ColourMasks(std::uint8_t bitsPerPixel) {
  switch (bitsPerPixel) {
    case 15:
      return {5, 10, 5, 5, 5, 0, 1, 15};
    case 16:
      return {5, 11, 6, 5, 5, 0, 0, 0};
    case 32:
      return {8, 16, 8, 8, 8, 0, 8, 24};
    default:
      return {};
  }
}

}  // namespace

const std::array<EmulatedVesaBios::Mode, EmulatedVesaBios::kModeCount>& EmulatedVesaBios::Modes() {
  static constexpr std::array<Mode, kModeCount> kModes{{
      {0x100, 640, 400, 8},   {0x101, 640, 480, 8},   {0x102, 800, 600, 4},
      {0x103, 800, 600, 8},   {0x104, 1024, 768, 4},  {0x105, 1024, 768, 8},
      {0x106, 1280, 1024, 4}, {0x107, 1280, 1024, 8}, {0x10D, 320, 200, 15},
      {0x10E, 320, 200, 16},  {0x10F, 320, 200, 32},  {0x110, 640, 480, 15},
      {0x111, 640, 480, 16},  {0x112, 640, 480, 32},  {0x113, 800, 600, 15},
      {0x114, 800, 600, 16},  {0x115, 800, 600, 32},  {0x116, 1024, 768, 15},
      {0x117, 1024, 768, 16}, {0x150, 320, 200, 8},   {0x151, 320, 240, 8},
      {0x152, 320, 400, 8},   {0x153, 320, 480, 8},   {0x160, 320, 240, 15},
      {0x161, 320, 400, 15},  {0x162, 320, 480, 15},  {0x165, 640, 400, 15},
      {0x170, 320, 240, 16},  {0x171, 320, 400, 16},  {0x172, 320, 480, 16},
      {0x175, 640, 400, 16},  {0x190, 320, 240, 32},  {0x191, 320, 400, 32},
      {0x192, 320, 480, 32},  {0x207, 1152, 864, 8},  {0x209, 1152, 864, 15},
      {0x20A, 1152, 864, 16}, {0x213, 640, 400, 32},  {0x222, 848, 480, 8},
      {0x223, 848, 480, 15},  {0x224, 848, 480, 16},  {0x225, 848, 480, 32},
  }};
  return kModes;
}

EmulatedVesaBios::EmulatedVesaBios(bool present) : present_(present) {
  // The text's 23 characters end at 0x116 and the zeroed array supplies the closing NUL. The list
  // takes 42 words and an end mark, 0x120 to 0x175, so it stays clear of the stub at 0x180; there
  // is room for 47 modes at most.
  std::copy(kOemText.begin(), kOemText.end(), rom_.begin() + kOemTextOffset);
  std::size_t at = kModeListOffset;
  for (const Mode& mode : Modes()) {
    rom_[at++] = static_cast<std::uint8_t>(mode.number & 0xFF);
    rom_[at++] = static_cast<std::uint8_t>(mode.number >> 8);
  }
  rom_[at++] = 0xFF;
  rom_[at] = 0xFF;
  rom_[kWindowFunctionOffset] = 0xCB;  // RETF
}

std::uint16_t EmulatedVesaBios::Call(std::uint16_t ax, std::uint16_t cx, VesaBuffer& buffer) {
  if (!present_) return ax;
  if (ax == 0x4F00) {
    FillControllerInfo(buffer);
    return kSuccess;
  }
  if (ax == 0x4F01) {
    const auto& modes = Modes();
    // The whole of CX has to match, so a number with flag bits added is not found; the buffer then
    // stays as it was.
    auto mode = std::find_if(modes.begin(), modes.end(),
                             [cx](const Mode& candidate) { return candidate.number == cx; });
    if (mode == modes.end()) return kFailure;
    FillModeInfo(*mode, buffer);
    return kSuccess;
  }
  return kFailure;
}

std::uint8_t EmulatedVesaBios::ReadByte(std::uint16_t segment, std::uint16_t offset) {
  // Segment and offset are joined into a linear address, so different pairs can name one byte:
  // C010:0000 is C000:0100. Outside the 512 bytes of the ROM the answer is 0.
  const std::uint32_t address = segment * 16u + offset;
  const std::uint32_t romStart = kRomSegment * 16u;
  if (address < romStart || address >= romStart + rom_.size()) return 0;
  return rom_[address - romStart];
}

void EmulatedVesaBios::FillControllerInfo(VesaBuffer& buffer) const {
  buffer.fill(0);
  std::copy_n("VESA", 4, buffer.begin());
  PutWord(buffer, 4, 0x0200);
  PutFarPointer(buffer, 6, kRomSegment, kOemTextOffset);
  PutFarPointer(buffer, 14, kRomSegment, kModeListOffset);
  PutWord(buffer, 18, kVideoMemoryBlocks);
}

void EmulatedVesaBios::FillModeInfo(const Mode& mode, VesaBuffer& buffer) {
  const bool planar = mode.bitsPerPixel == 4;
  // Bits round up to whole bytes: a 15-bit pixel takes 2, so 640 pixels take 1280 bytes. A planar
  // line counts one plane, 800 / 8 = 100 bytes, and the four planes enter with the page size.
  const std::uint16_t bytesPerLine =
      planar ? mode.width / 8
             : static_cast<std::uint16_t>(mode.width * ((mode.bitsPerPixel + 7) / 8));
  const std::uint32_t pageBytes = std::uint32_t{bytesPerLine} * mode.height * (planar ? 4 : 1);
  const std::uint32_t pages = kVideoMemoryBlocks * 65536u / pageBytes;

  buffer.fill(0);
  // Supported, extended information, colour, graphics; linear frame
  // buffer for the packed and direct colour modes.
  PutWord(buffer, 0, planar ? 0x001B : 0x009B);
  buffer[2] = 0x07;            // window A: exists, readable, writable
  PutWord(buffer, 4, 64);      // window granularity, KB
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
  // The field counts the pages beyond the first. 640x480 in 8 bits needs 307200 bytes, so 2 MB
  // holds 6 pages and 5 is stored; the test for zero keeps the subtraction from wrapping.
  buffer[29] = static_cast<std::uint8_t>(pages > 0 ? std::min<std::uint32_t>(pages - 1, 255) : 0);
  buffer[30] = 1;
  const auto masks = ColourMasks(mode.bitsPerPixel);
  std::copy(masks.begin(), masks.end(), buffer.begin() + 31);
  if (!planar) {
    PutWord(buffer, 40, static_cast<std::uint16_t>(kLinearFrameBuffer & 0xFFFF));
    PutWord(buffer, 42, static_cast<std::uint16_t>(kLinearFrameBuffer >> 16));
  }
}

}  // namespace gk
