/*
 * Draws rules and single or double frames in two layers: the characters go through the console,
 * then SetCellAttributes colours the cells directly in text memory. Both frame functions share
 * DrawFrame and differ only in the character set they pass. Colouring comes last, so the given
 * attribute replaces whatever colour the console wrote with.
 */
#include <string>

#include "textui/screen.h"

namespace gk {

namespace {

struct FrameCharacters {
  char horizontal, vertical, topLeft, topRight, bottomLeft, bottomRight;
};

constexpr FrameCharacters kSingleFrame{box::kHorizontal, box::kVertical,   box::kTopLeft,
                                       box::kTopRight,   box::kBottomLeft, box::kBottomRight};
constexpr FrameCharacters kDoubleFrame{box::kDoubleHorizontal, box::kDoubleVertical,
                                       box::kDoubleTopLeft,    box::kDoubleTopRight,
                                       box::kDoubleBottomLeft, box::kDoubleBottomRight};

std::string Repeat(char c, int count) {
  // A negative count would turn into a huge size_t, so narrow shapes get an empty string instead.
  return count > 0 ? std::string(static_cast<std::size_t>(count), c) : std::string();
}

void DrawFrame(Platform& platform, int left, int top, int right, int bottom, std::uint8_t attribute,
               const FrameCharacters& chars) {
  Console& console = platform.console;
  // Only the columns between the corners: left 10 and right 20 need 9 characters.
  const std::string rule = Repeat(chars.horizontal, right - left - 1);
  console.GotoXY(left, top);
  console.WriteChar(static_cast<std::uint8_t>(chars.topLeft));
  console.Write(rule);
  console.WriteChar(static_cast<std::uint8_t>(chars.topRight));
  for (int row = top + 1; row <= bottom - 1; ++row) {
    console.GotoXY(left, row);
    console.WriteChar(static_cast<std::uint8_t>(chars.vertical));
    console.GotoXY(right, row);
    console.WriteChar(static_cast<std::uint8_t>(chars.vertical));
  }
  console.GotoXY(left, bottom);
  console.WriteChar(static_cast<std::uint8_t>(chars.bottomLeft));
  console.Write(rule);
  console.WriteChar(static_cast<std::uint8_t>(chars.bottomRight));
  // Colours the full rectangle, inside included, while the characters inside stay as they were.
  for (int row = top; row <= bottom; ++row) {
    SetCellAttributes(platform, left, row, right - left + 1, attribute);
  }
}

}  // namespace

// The rule covers fromColumn to toColumn - 2: callers pass the column after
// the last one they want, and a frame's right side plus one.
void DrawHorizontalLine(Platform& platform, int fromColumn, int toColumn, int row,
                        std::uint8_t attribute) {
  // From 5 to 11 the length is 5, covering columns 5 to 9.
  const int length = toColumn - fromColumn - 1;
  platform.console.GotoXY(fromColumn, row);
  platform.console.Write(Repeat(box::kHorizontal, length));
  SetCellAttributes(platform, fromColumn, row, length, attribute);
}

// Both end rows are left alone: they are the corners of a frame.
void DrawVerticalLine(Platform& platform, int column, int fromRow, int toRow,
                      std::uint8_t attribute) {
  // Rows 3 to 7 get bars on 4, 5 and 6; with fewer than two rows between the ends' numbers nothing
  // is drawn.
  for (int row = fromRow + 1; row <= toRow - 1; ++row) {
    platform.console.GotoXY(column, row);
    platform.console.WriteChar(static_cast<std::uint8_t>(box::kVertical));
  }
  for (int row = fromRow + 1; row <= toRow - 1; ++row) {
    SetCellAttributes(platform, column, row, 1, attribute);
  }
}

void DrawSingleFrame(Platform& platform, int left, int top, int right, int bottom,
                     std::uint8_t attribute) {
  DrawFrame(platform, left, top, right, bottom, attribute, kSingleFrame);
}

void DrawDoubleFrame(Platform& platform, int left, int top, int right, int bottom,
                     std::uint8_t attribute) {
  DrawFrame(platform, left, top, right, bottom, attribute, kDoubleFrame);
}

}  // namespace gk
