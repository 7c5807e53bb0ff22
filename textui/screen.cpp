// The screen primitives: cells, lines and frames, texts, the cursor, pauses and sounds.
#include "textui/screen.h"

#include <algorithm>
#include <string>

namespace gk {

// Cells are addressed linearly, so a run flows from the end of one row into
// the next and column 0 is the last cell of the row above.
void SetCellAttributes(Platform& platform, int column, int row, int count, std::uint8_t attribute) {
  TextMemory& text = platform.display.text;
  const int screenCells = kScreenColumns * text.rows;
  // With 80 columns, column 1 of row 2 is cell 80 and column 0 of row 2 is cell 79, the end of row
  // 1.
  const int first = (row - 1) * kScreenColumns + (column - 1);
  // A count of 0 or less still paints one cell, which callers with an empty text get too.
  const int cells = std::max(count, 1);
  // Only the start is clipped; the end is still counted from the unclipped position. Three cells
  // from column 0 of row 1 give first = -1 and paint cells 0 and 1.
  for (int cell = std::max(first, 0); cell < first + cells && cell < screenCells; ++cell) {
    // A cell is two bytes, the character and then its attribute.
    text.bytes[static_cast<std::size_t>(cell * 2 + 1)] = attribute;
  }
}

namespace {

// The two sets below are filled by position, so this order must match theirs.
struct FrameCharacters {
  char horizontal, vertical, topLeft, topRight, bottomLeft, bottomRight;
};

constexpr FrameCharacters kSingleFrame{box::kHorizontal, box::kVertical,   box::kTopLeft,
                                       box::kTopRight,   box::kBottomLeft, box::kBottomRight};
constexpr FrameCharacters kDoubleFrame{box::kDoubleHorizontal, box::kDoubleVertical,
                                       box::kDoubleTopLeft,    box::kDoubleTopRight,
                                       box::kDoubleBottomLeft, box::kDoubleBottomRight};

std::string Repeat(char c, int count) {
  // A negative count would become a huge size when converted, so it gives an empty text, as for a
  // frame without room between its corners.
  return count > 0 ? std::string(static_cast<std::size_t>(count), c) : std::string();
}

void DrawFrame(Platform& platform, int left, int top, int right, int bottom, std::uint8_t attribute,
               const FrameCharacters& chars) {
  Console& console = platform.console;
  // The corners take the end columns: from 10 to 20 the rule is 9 characters long.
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
  // Painting comes after writing, because the console gives each character it writes its own
  // colour. The cells inside the frame are painted too, but their characters stay.
  for (int row = top; row <= bottom; ++row) {
    SetCellAttributes(platform, left, row, right - left + 1, attribute);
  }
}

}  // namespace

// The rule covers fromColumn to toColumn - 2: callers pass the column after
// the last one they want, and a frame's right side plus one.
void DrawHorizontalLine(Platform& platform, int fromColumn, int toColumn, int row,
                        std::uint8_t attribute) {
  // From column 1 to 81 the length is 79, which fills columns 1 to 79. A length of 0 writes
  // nothing, yet one cell is still painted.
  const int length = toColumn - fromColumn - 1;
  platform.console.GotoXY(fromColumn, row);
  platform.console.Write(Repeat(box::kHorizontal, length));
  SetCellAttributes(platform, fromColumn, row, length, attribute);
}

// Both end rows are left alone: they are the corners of a frame.
void DrawVerticalLine(Platform& platform, int column, int fromRow, int toRow,
                      std::uint8_t attribute) {
  // Nothing is drawn when the end rows are the same or adjacent.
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

void DrawDialogFrame(Platform& platform, int left, int top, int right, int bottom,
                     std::uint8_t attribute) {
  DrawDoubleFrame(platform, left, top, right, bottom, attribute);
  // Only this kind of frame passes its rows on to the display; the plain single and double frames
  // do not.
  platform.display.KeepBoxInView(top, bottom);
}

namespace {

constexpr std::size_t kLineLength = 80;
constexpr std::size_t kLabelLength = 20;
// The bar never writes the 80th cell, so that it cannot scroll the screen
// from the bottom row; a longer title is cut to fit in front of it.
constexpr int kBarBlanks = 79;
constexpr int kBarCentre = 40;

// The result views the caller's characters and must not outlive them.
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
  // One cell on either side is coloured as well, its character untouched: "abc" at column 10
  // paints columns 9 to 13.
  SetCellAttributes(platform, column - 1, row, Length(text) + 2, attribute);
}

// The order matters, as each step covers part of the one before. With left 20 and right 60, 37
// blanks fill columns 22 to 58, and the padding colours 21 to 59, all the space between the
// borders. The text is not cut to the box, so it must be no longer than right - left - 3, which
// itself must not be negative.
void DrawMessageBox(Platform& platform, int left, int right, int row, std::string_view text) {
  DrawDialogFrame(platform, left, row - 1, right, row + 1, message_box::kFrame);
  WritePadded(platform, std::string(right - left - 3, ' '), left + 2, row, message_box::kInside);
  WriteAt(platform, text, left + 2, row, message_box::kText);
}

namespace {
// Bell, backspace, line feed and carriage return are carried out by the console instead of being
// shown.
bool IsConsoleControl(char c) {
  return c == '\a' || c == '\b' || c == '\n' || c == '\r';
}
}  // namespace

// Each control becomes one blank, so the length stays the same and every other character keeps its
// column. PutControlGlyphs can then place the glyphs from the original text at the same column and
// row.
std::string WithControlsBlanked(std::string_view text) {
  std::string blanked(text);
  for (char& c : blanked) {
    if (IsConsoleControl(c)) c = ' ';
  }
  return blanked;
}

void PutControlGlyphs(Platform& platform, std::string_view text, int column, int row) {
  TextMemory& screen = platform.display.text;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int at = column + static_cast<int>(i);
    if (IsConsoleControl(text[i]) && at >= 1 && at <= kScreenColumns && row >= 1 &&
        row <= screen.rows) {
      // Writing straight to screen memory goes past the console, so the byte appears as its glyph
      // and the attribute stays. It has to follow the writing of the blanked text, which would
      // otherwise cover it. Positions off the screen are skipped and do not wrap to another row.
      screen.Character(at, row) = static_cast<std::uint8_t>(text[i]);
    }
  }
}

void WriteTitleBar(Platform& platform, int row, std::uint8_t attribute, std::string_view text) {
  text = Cut(text, kBarBlanks);
  ShowCursor(platform, false);
  platform.console.GotoXY(1, row);
  // Blanks first, so that nothing of a longer earlier title remains.
  platform.console.Write(std::string(kBarBlanks, ' '));
  // A title of 10 characters begins at 35. The longest, 79, begins at 40 - 39 = 1 and ends in
  // column 79.
  platform.console.GotoXY(kBarCentre - Length(text) / 2, row);
  platform.console.Write(text);
  platform.console.GotoXY(1, row);
  // Painting cannot scroll the screen, so the colour may cover the last column that the text has
  // to avoid.
  SetCellAttributes(platform, 1, row, kScreenColumns, attribute);
}

void DrawCheckBox(Platform& platform, int column, int row, std::uint8_t attribute,
                  std::string_view label) {
  label = Cut(label, kLabelLength);
  platform.console.GotoXY(column, row);
  platform.console.Write("( )");
  platform.console.GotoXY(column + 4, row);
  platform.console.Write(label);
  // The colour reaches one cell beyond both ends. At column 10 with a label of 5, the box is at 10
  // to 12, the label at 14 to 18 and the colour at 9 to 19.
  SetCellAttributes(platform, column - 1, row, Length(label) + 6, attribute);
}

void PutChar(Platform& platform, int column, int row, std::uint8_t attribute,
             std::string_view text) {
  ShowCursor(platform, false);
  platform.console.GotoXY(column, row);
  // Only the first character is used; an empty text leaves the cell's character alone and changes
  // just its colour.
  platform.console.Write(Cut(text, 1));
  SetCellAttributes(platform, column, row, 1, attribute);
}

// Recolours the letter already on the screen without writing it, and leaves the hidden cursor on
// it.
void MarkHotkey(Platform& platform, int column, int row, std::uint8_t attribute) {
  ShowCursor(platform, false);
  platform.console.GotoXY(column, row);
  SetCellAttributes(platform, column, row, 1, attribute);
}

namespace {
constexpr std::uint8_t kUnderlineStart = 0x06;
// Bit 0x20 of the start line turns the cursor off on VGA hardware.
constexpr std::uint8_t kHiddenStart = 0x20;
constexpr std::uint8_t kUnderlineEnd = 0x07;
}  // namespace

void ShowCursor(Platform& platform, bool visible) {
  platform.video.SetCursorShape(visible ? kUnderlineStart : kHiddenStart, kUnderlineEnd);
}

void Pause(Platform& platform, std::uint32_t milliseconds) {
  // The end is fixed once, so a delay cut short by a key is made up for: if a wait of 200 ms is
  // interrupted after 50, the loop delays for the other 150. A wait of 0 returns at once.
  const std::uint64_t end = platform.clock.Milliseconds() + milliseconds;
  for (std::uint64_t now = platform.clock.Milliseconds(); now < end;
       now = platform.clock.Milliseconds()) {
    platform.clock.Delay(static_cast<std::uint32_t>(end - now));
  }
}

void PlayTone(Platform& platform, std::uint16_t frequencyHz, std::uint32_t durationMs) {
  platform.speaker.Sound(frequencyHz);
  // Pause and not a bare delay, so that a key press cannot cut the tone short.
  Pause(platform, durationMs);
  platform.speaker.NoSound();
}

void ErrorBuzz(Platform& platform) {
  PlayTone(platform, 90, 80);
}
void ToggleClick(Platform& platform) {
  PlayTone(platform, 100, 10);
}

}  // namespace gk
