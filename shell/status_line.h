// Row 25 of the main screen: the credit line, "<F1> Help" and alerts.
#pragma once

#include <string_view>

#include "platform/platform.h"
#include "textui/credit_line.h"

namespace gk {

// Row 25 of the main screen: the credit line and "<F1> Help".
void RestoreStatusLine(Platform& platform);

// A refusal on the status line: the error sound, the text blinking red on
// brown for 2200 ms, then the status line again.
void ShowStatusAlert(Platform& platform, std::string_view text);

}  // namespace gk
