/*
 * Puts texts at given screen positions, writing through the console first and painting the cell
 * attributes afterwards. Texts are cut before they are measured, so the painted run agrees with
 * the characters written. The title bar, PutChar and MarkHotkey also hide the cursor; the other
 * routines do not touch its visibility.
 */
#include <algorithm>
#include <string>

#include "textui/screen.h"

namespace gk {

namespace {

constexpr std::size_t kLineLength = 80;
constexpr std::size_t kLabelLength = 20;
// The bar never writes the 80th cell, so that it cannot scroll the screen
// from the bottom row; a longer title is cut to fit in front of it.
constexpr int kBarBlanks = 79;
constexpr int kBarCentre = 40;

std::string_view Cut(std::string_view text, std::size_t length) {
  return text.substr(0, std::min(text.size(), length));
}

int Length(std::string_view text) {
  return static_cast<int>(text.size());
}

}  // namespace

void WriteAt(Platform& platform, std::string_view text, int column, int row,
             std::uint8_t attribute) {
  text = Cut(text, kLineLength);
  platform.console.GotoXY(column, row);
  platform.console.Write(text);
  SetCellAttributes(platform, column, row, Length(text), attribute);
}

void WritePadded(Platform& platform, std::string_view text, int column, int row,
                 std::uint8_t attribute) {
  text = Cut(text, kLineLength);
  platform.console.GotoXY(column, row);
  platform.console.Write(text);
  // Five characters at column 10 paint cells 9 to 15. At column 1 the run begins at column 0,
  // which is the last cell of the row above.
  SetCellAttributes(platform, column - 1, row, Length(text) + 2, attribute);
}

void WriteTitleBar(Platform& platform, int row, std::uint8_t attribute, std::string_view text) {
  text = Cut(text, kBarBlanks);
  ShowCursor(platform, false);
  platform.console.GotoXY(1, row);
  platform.console.Write(std::string(kBarBlanks, ' '));
  // A title of 10 characters starts at column 35; the longest, 79, starts at 40 - 39 = 1 and ends
  // at column 79.
  platform.console.GotoXY(kBarCentre - Length(text) / 2, row);
  platform.console.Write(text);
  platform.console.GotoXY(1, row);
  // Painting bypasses the console, so it can include the 80th cell without any risk of scrolling.
  SetCellAttributes(platform, 1, row, kScreenColumns, attribute);
}

void DrawCheckBox(Platform& platform, int column, int row, std::uint8_t attribute,
                  std::string_view label) {
  label = Cut(label, kLabelLength);
  platform.console.GotoXY(column, row);
  platform.console.Write("( )");
  platform.console.GotoXY(column + 4, row);
  platform.console.Write(label);
  // One cell before, three for "( )", one gap, the label and one cell after: a label of 4 at
  // column 10 paints cells 9 to 18.
  SetCellAttributes(platform, column - 1, row, Length(label) + 6, attribute);
}

void PutChar(Platform& platform, int column, int row, std::uint8_t attribute,
             std::string_view text) {
  ShowCursor(platform, false);
  platform.console.GotoXY(column, row);
  platform.console.Write(Cut(text, 1));
  SetCellAttributes(platform, column, row, 1, attribute);
}

void MarkHotkey(Platform& platform, int column, int row, std::uint8_t attribute) {
  ShowCursor(platform, false);
  platform.console.GotoXY(column, row);
  SetCellAttributes(platform, column, row, 1, attribute);
}

}  // namespace gk
