// The virtual platform's VESA card, with the modes a test gives it.
#include "platform/virtual/virtual_vesa_card.h"

namespace gk {

VesaCard VirtualVesaCard() {
  VesaCard card;
  card.oemName = "Virtual VGA";
  return card;
}

std::vector<VesaModeEntry> SmallVesaModeTable() {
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
