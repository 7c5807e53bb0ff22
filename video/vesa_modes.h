// The VESA mode table, read from the card's VESA BIOS once at process start.
#pragma once

#include <array>
#include <cstdint>

#include "platform/platform.h"
#include "textui/bounded_text.h"

namespace gk {

struct VesaMode {
  std::uint16_t Width = 0;
  std::uint16_t Height = 0;
  std::uint32_t Colors = 0;  // 2 to the power of the bits per pixel
  std::uint16_t ModeNumber = 0;
  std::uint32_t WindowGranularity = 0;  // bytes
  std::uint8_t IsGraphics = 0;
};

inline constexpr std::size_t kMaxVesaModes = 100;

struct VesaInfoRecord {
  std::uint8_t VersionMajor = 0;
  std::uint8_t VersionMinor = 0;
  Text<255> OemName;
  // Valid entries of Modes; 0 when no VESA BIOS answered.
  std::uint8_t ModeCount = 0;
  // Numbered from 1 as the BIOS lists them: entry k is Modes[k - 1].
  std::array<VesaMode, kMaxVesaModes> Modes{};
};

// The one table, filled at process start and read-only afterwards.
inline VesaInfoRecord VesaInfo;

// Fills VesaInfo from the VESA BIOS. A BIOS that fails 4F00h or lacks the
// "VESA" signature leaves ModeCount 0. Modes past the table's 100 are not
// stored. A mode whose 4F01h fails keeps what the buffer held from the mode
// before, as the BIOS leaves it.
void DiscoverVesaModes(Platform& platform);

// Puts the video values back as a fresh process has them (for tests, which
// run many Mappers in one process).
void ResetVideoState();

}  // namespace gk
