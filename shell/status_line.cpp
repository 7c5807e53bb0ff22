// Row 25 of the main screen: the credit line, "<F1> Help" and alerts.
#include "shell/status_line.h"

#include "textui/screen.h"

namespace gk {

namespace {
constexpr int kStatusRow = 25;
constexpr std::uint8_t kBarAttribute = main_colour::kTitle;
constexpr std::uint8_t kHighlightAttribute = main_colour::kTitleHighlight;
// Blink bit 0x80, background 6 (brown) and foreground 4 (red).
constexpr std::uint8_t kAlertAttribute = 0xE4;
}  // namespace

void RestoreStatusLine(Platform& platform) {
  WriteTitleBar(platform, kStatusRow, kBarAttribute, kCreditLine);
  // Repeats the centring of the bar's text, so that the highlight starts on the first character of
  // the credit line.
  const int creditColumn = 40 - static_cast<int>(kCreditLine.size()) / 2;
  SetCellAttributes(platform, creditColumn, kStatusRow, kCreditHighlightCells, kHighlightAttribute);
  WritePadded(platform, "<F1> Help", 70, kStatusRow, kBarAttribute);
}

void ShowStatusAlert(Platform& platform, std::string_view text) {
  ErrorBuzz(platform);
  WriteTitleBar(platform, kStatusRow, kAlertAttribute, text);
  // Blocks the caller while the alert is up; the normal line returns only after the pause.
  Pause(platform, kRefusalPauseMs);
  RestoreStatusLine(platform);
}

}  // namespace gk
