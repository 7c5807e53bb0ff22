// A VESA BIOS that answers from a table of its card's modes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/vesa_bios.h"

namespace gk {

// One mode of a card as its BIOS lists it.
struct VesaModeEntry {
  std::uint16_t number = 0;
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::uint8_t bitsPerPixel = 8;
  std::uint16_t attributes = 0x1B;  // bit 4: graphics; bit 7: linear frame buffer
  std::uint16_t granularityKb = 64;
};

// What a VESA BIOS reports about its card.
struct VesaCard {
  bool present = true;  // false: no BIOS answers, every call leaves AX as it was
  std::string signature = "VESA";
  std::uint16_t version = 0x0200;  // major in the high byte
  std::string oemName;
  std::uint16_t memoryBlocks = 64;          // video memory in 64 KB blocks
  std::vector<VesaModeEntry> modes;         // listed in this order
  std::vector<std::uint16_t> failingModes;  // 4F01h fails, buffer left as it was
};

// A VESA BIOS that answers from the description of its card. The card stays
// open to change: the answers always follow what it says at the time of the
// call. The OEM text, the mode list and the window function lie in an
// emulated ROM that ReadByte reaches through the far pointers of the answers.
class TableVesaBios : public VesaBios, public VesaCard {
 public:
  explicit TableVesaBios(VesaCard card) : VesaCard(std::move(card)) {}

  std::uint16_t Call(std::uint16_t ax, std::uint16_t cx, VesaBuffer& buffer) override;
  std::uint8_t ReadByte(std::uint16_t segment, std::uint16_t offset) override;

  static constexpr std::uint16_t kRomSegment = 0xC000;
  static constexpr std::uint16_t kOemTextOffset = 0x0100;
  static constexpr std::uint16_t kWindowFunctionOffset = 0x0180;  // the OEM text ends before it
  static constexpr std::uint16_t kModeListOffset = 0x0200;
  static constexpr std::size_t kRomSize = 0x8000;  // the mode list ends before it

 private:
  void FillControllerInfo(VesaBuffer& buffer) const;
  void FillModeInfo(const VesaModeEntry& mode, VesaBuffer& buffer) const;
  std::uint8_t RomByte(std::size_t at) const;
};

}  // namespace gk
