#pragma once

#include <array>
#include <cstdint>

#include "platform/vesa_bios.h"

namespace gk {

// The VESA BIOS of DOSBox's default emulated card (an S3 Trio64), so that
// the Mapper offers the modes the game will find when it runs in DOSBox.
// Its OEM text and mode list lie in a small emulated ROM that ReadByte
// reaches through the far pointers of the controller information.
class EmulatedVesaBios : public VesaBios {
 public:
  struct Mode {
    std::uint16_t number;
    std::uint16_t width;
    std::uint16_t height;
    std::uint8_t bitsPerPixel;
  };
  static constexpr std::size_t kModeCount = 42;
  // The card's modes in the order its BIOS lists them.
  static const std::array<Mode, kModeCount>& Modes();

  static constexpr std::uint16_t kRomSegment = 0xC000;
  static constexpr std::uint16_t kOemTextOffset = 0x0100;
  static constexpr std::uint16_t kModeListOffset = 0x0120;
  static constexpr std::uint16_t kWindowFunctionOffset = 0x0180;

  // `present` false: no VESA BIOS answers (every call leaves AX as it was).
  explicit EmulatedVesaBios(bool present = true);

  std::uint16_t Call(std::uint16_t ax, std::uint16_t cx, VesaBuffer& buffer) override;
  std::uint8_t ReadByte(std::uint16_t segment, std::uint16_t offset) override;

 private:
  void FillControllerInfo(VesaBuffer& buffer) const;
  static void FillModeInfo(const Mode& mode, VesaBuffer& buffer);

  bool present_;
  std::array<std::uint8_t, 0x200> rom_{};
};

}  // namespace gk
