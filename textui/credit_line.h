// The credit line of the status line.
#pragma once

#include <string_view>

namespace gk {

// The 41-character credit line of the main screen's status line, which the
// help screen and the external-program prompt show too; its first eight
// characters stand out in white.
inline constexpr std::string_view kCreditLine = "Quenwick Mapworks: tools for Kelbrun maps";
inline constexpr int kCreditHighlightCells = 8;
static_assert(kCreditLine.size() == 41);

}  // namespace gk
