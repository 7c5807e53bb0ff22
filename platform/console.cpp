// The console: characters written at the cursor in the current colour, as DOS writes them.
#include "platform/console.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/speaker.h"

namespace gk {

namespace {
// Turns a stream of bytes into changes of the display model: glyphs go into text memory with the
// current attribute, and control codes move the cursor or sound the bell. Cursor, attribute and
// text all live in the shared Display, so changes made there by other code take effect on the next
// write.
constexpr std::uint8_t kBell = 7;
constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kLineFeed = 10;
constexpr std::uint8_t kCarriageReturn = 13;
constexpr std::uint16_t kBellHz = 800;
constexpr std::uint32_t kBellMs = 200;
}  // namespace

// Only references are kept, so the display, speaker and clock must outlive the console.
Console::Console(Display& display, Speaker& speaker, Clock& clock)
    : display_(display), speaker_(speaker), clock_(clock) {}

void Console::Write(std::string_view text) {
  for (char c : text) WriteChar(static_cast<std::uint8_t>(c));
}

void Console::WriteLine(std::string_view text) {
  Write(text);
  WriteChar(kCarriageReturn);
  WriteChar(kLineFeed);
}

void Console::WriteChar(std::uint8_t code) {
  Cursor& cursor = display_.cursor;
  switch (code) {
    case kBell:
      speaker_.Sound(kBellHz);
      // The write blocks while the bell sounds; a key can end the delay early.
      clock_.Delay(kBellMs);
      speaker_.NoSound();
      return;
    case kBackspace:
      // Moves the cursor without erasing, and stops at column 1 instead of going back to the row
      // above.
      if (cursor.column > 1) --cursor.column;
      return;
    case kLineFeed:
      // The column stays as it is, which is why WriteLine sends a carriage return as well.
      if (cursor.row == Rows()) {
        ScrollUp();
      } else {
        ++cursor.row;
      }
      return;
    case kCarriageReturn:
      cursor.column = 1;
      return;
    default:
      break;
  }
  display_.text.Character(cursor.column, cursor.row) = code;
  display_.text.Attribute(cursor.column, cursor.row) = display_.textAttribute;
  // The glyph is stored before the cursor moves. One written at column 80 of the last row
  // therefore scrolls up with its row, and the cursor ends in column 1 of the blank last row.
  if (++cursor.column > kScreenColumns) {
    cursor.column = 1;
    if (cursor.row == Rows()) {
      ScrollUp();
    } else {
      ++cursor.row;
    }
  }
}

void Console::ScrollUp() {
  auto& bytes = display_.text.bytes;
  const int rowBytes = kScreenColumns * 2;
  const int size = display_.text.Size();
  // With 25 rows, bytes 160 to 3999 move to the start and 3840 to 3999 are then blanked. The
  // ranges overlap, which a forward copy to a lower position allows.
  std::copy(bytes.begin() + rowBytes, bytes.begin() + size, bytes.begin());
  for (int i = size - rowBytes; i < size; i += 2) {
    bytes[static_cast<std::size_t>(i)] = ' ';
    bytes[static_cast<std::size_t>(i + 1)] = display_.textAttribute;
  }
}

void Console::GotoXY(int column, int row) {
  if (column < 1 || column > kScreenColumns || row < 1 || row > Rows()) return;
  display_.cursor.column = column;
  display_.cursor.row = row;
}

int Console::WhereX() const {
  return display_.cursor.column;
}
int Console::WhereY() const {
  return display_.cursor.row;
}

void Console::ClearScreen() {
  const int size = display_.text.Size();
  for (int i = 0; i < size; i += 2) {
    display_.text.bytes[static_cast<std::size_t>(i)] = ' ';
    display_.text.bytes[static_cast<std::size_t>(i + 1)] = display_.textAttribute;
  }
  display_.cursor.column = 1;
  display_.cursor.row = 1;
  // The rows to keep in view pointed at what was just erased.
  display_.keepInView = KeepInView{};
}

// As the DOS runtime's text colour: bit 7 of the colour asks for blinking.
void Console::SetForeground(std::uint8_t colour) {
  // Keeps the background bits 4-6 and replaces the rest: colour 12 turns attribute 17h into 1Ch,
  // and a colour without bit 7 ends blinking.
  display_.textAttribute =
      static_cast<std::uint8_t>((display_.textAttribute & 0x70) | (colour & 0x8F));
}

void Console::SetBackground(std::uint8_t colour) {
  // Keeps the foreground and the blink bit; only the low three bits of the colour count, so 9
  // gives the same background as 1.
  display_.textAttribute =
      static_cast<std::uint8_t>((display_.textAttribute & 0x8F) | ((colour & 0x07) << 4));
}

void Console::SetAttribute(std::uint8_t attribute) {
  display_.textAttribute = attribute;
}
std::uint8_t Console::Attribute() const {
  return display_.textAttribute;
}
int Console::Rows() const {
  return display_.text.rows;
}

}  // namespace gk
