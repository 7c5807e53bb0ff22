// The text screen as tests read it: rows, cells and a readable dump.
#include "platform/virtual/screen_text.h"

#include <string_view>

namespace gk {

namespace {

// Box-drawing characters as ASCII, so that frames stay readable; other codes
// outside printable ASCII show as a middle dot.
char Readable(std::uint8_t code) {
  if (code >= 32 && code < 127) return static_cast<char>(code);
  if (code == 0) return ' ';
  constexpr std::string_view kHorizontal = "\xC4\xCD";
  constexpr std::string_view kVertical = "\xB3\xBA";
  constexpr std::string_view kCorners = "\xDA\xBF\xC0\xD9\xC9\xBB\xC8\xBC\xC3\xB4\xC2\xC1\xC5";
  const char c = static_cast<char>(code);
  if (kHorizontal.find(c) != std::string_view::npos) return '-';
  if (kVertical.find(c) != std::string_view::npos) return '|';
  if (kCorners.find(c) != std::string_view::npos) return '+';
  // A marker for ScreenDump, since the middle dot takes two UTF-8 bytes and does not fit in one
  // char.
  return '\x01';
}

}  // namespace

// Columns and rows count from 1, and each cell is a character byte followed by its attribute.
// Column 3 of row 2 is at byte (80 + 2) * 2 = 164, its attribute at 165. The caller keeps both
// within the screen.
std::uint8_t CharAt(const Display& display, int column, int row) {
  return display.text
      .bytes[static_cast<std::size_t>(((row - 1) * kScreenColumns + column - 1) * 2)];
}

std::uint8_t AttributeAt(const Display& display, int column, int row) {
  return display.text
      .bytes[static_cast<std::size_t>(((row - 1) * kScreenColumns + column - 1) * 2 + 1)];
}

std::string TextAt(const Display& display, int column, int row, int count) {
  std::string text;
  // Stops at the right edge instead of running on into the next row: 5 characters from column 78
  // give only 3.
  for (int c = column; c < column + count && c <= kScreenColumns; ++c) {
    text.push_back(static_cast<char>(CharAt(display, c, row)));
  }
  return text;
}

std::string RowText(const Display& display, int row) {
  return TextAt(display, 1, row, kScreenColumns);
}

std::string ScreenDump(const Display& display) {
  std::string dump;
  for (int row = 1; row <= display.text.rows; ++row) {
    std::string line;
    for (char c : RowText(display, row)) {
      const char shown = Readable(static_cast<std::uint8_t>(c));
      if (shown == '\x01') {
        line += "\xC2\xB7";  // U+00B7
      } else {
        line.push_back(shown);
      }
    }
    // On a blank row the search returns npos, and adding 1 wraps it to 0, so the whole line is
    // erased. Cells with code 0 already show as spaces and are trimmed too.
    line.erase(line.find_last_not_of(' ') + 1);
    // The extra space keeps the bars aligned between one-digit and two-digit rows.
    dump += (row < 10 ? " " : "") + std::to_string(row) + "|" + line + "\n";
  }
  return dump;
}

}  // namespace gk
