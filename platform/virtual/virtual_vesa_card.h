// The virtual platform's VESA card, with the modes a test gives it.
#pragma once

#include <vector>

#include "platform/table_vesa_bios.h"

namespace gk {

// The card of the virtual platform; it lists no modes until the test gives
// it some.
VesaCard VirtualVesaCard();

// A few modes of each kind: 8, 15, 16 bits, a 4-bit one and a text mode.
std::vector<VesaModeEntry> SmallVesaModeTable();

}  // namespace gk
