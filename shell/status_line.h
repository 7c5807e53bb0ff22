#pragma once

#include <string_view>

#include "platform/platform.h"

namespace gk {

// The 41-character credit line of the status line and the help screen;
// its first eight characters stand out in white.
inline constexpr std::string_view kCreditLine = "Quenwick Mapworks: tools for Kelbrun maps";
inline constexpr int kCreditHighlightCells = 8;
static_assert(kCreditLine.size() == 41);

// Row 25 of the main screen: the credit line and "<F1> Help".
void RestoreStatusLine(Platform& platform);

// A refusal on the status line: the error sound, the text blinking red on
// brown for 2200 ms, then the status line again.
void ShowStatusAlert(Platform& platform, std::string_view text);

}  // namespace gk
