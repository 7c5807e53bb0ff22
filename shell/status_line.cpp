#include "shell/status_line.h"

#include "textui/screen.h"

namespace gk {

namespace {
constexpr int kStatusRow = 25;
constexpr std::uint8_t kBarAttribute = 0x6E;
constexpr std::uint8_t kHighlightAttribute = 0x6F;
constexpr std::uint8_t kAlertAttribute = 0xE4;
constexpr std::uint32_t kAlertMs = 2200;

// A platform delay ends early when a key arrives; the alert stays its whole
// time all the same, and the key waits for whoever reads next.
void WaitFull(Platform& platform, std::uint32_t milliseconds) {
  const std::uint64_t end = platform.clock.Milliseconds() + milliseconds;
  for (std::uint64_t now = platform.clock.Milliseconds(); now < end;
       now = platform.clock.Milliseconds()) {
    platform.clock.Delay(static_cast<std::uint32_t>(end - now));
  }
}
}  // namespace

void RestoreStatusLine(Platform& platform) {
  WriteTitleBar(platform, kStatusRow, kBarAttribute, kCreditLine);
  const int creditColumn = 40 - static_cast<int>(kCreditLine.size()) / 2;
  SetCellAttributes(platform, creditColumn, kStatusRow, kCreditHighlightCells, kHighlightAttribute);
  WritePadded(platform, "<F1> Help", 70, kStatusRow, kBarAttribute);
}

void ShowStatusAlert(Platform& platform, std::string_view text) {
  ErrorBuzz(platform);
  WriteTitleBar(platform, kStatusRow, kAlertAttribute, text);
  WaitFull(platform, kAlertMs);
  RestoreStatusLine(platform);
}

}  // namespace gk
