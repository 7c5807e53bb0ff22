// The console: characters written at the cursor in the current colour, as DOS writes them.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/display.h"

namespace gk {

class Speaker;
class Clock;

// The console: characters written at the cursor in the current colour.
// It interprets BEL, BS, LF and CR; every other code is a glyph. Writing into
// the last column wraps; writing into the last cell scrolls the screen.
class Console {
 public:
  Console(Display& display, Speaker& speaker, Clock& clock);

  void Write(std::string_view text);  // code page 437 bytes
  void WriteChar(std::uint8_t code);
  void WriteLine(std::string_view text = {});  // text, then CR LF
  // Ignored when the position lies outside the screen.
  void GotoXY(int column, int row);
  int WhereX() const;
  int WhereY() const;
  // Fills the screen with blanks in the current colour; cursor to (1, 1).
  void ClearScreen();
  void SetForeground(std::uint8_t colour);  // 0-15
  void SetBackground(std::uint8_t colour);  // 0-7
  void SetAttribute(std::uint8_t attribute);
  std::uint8_t Attribute() const;
  int Rows() const;

 private:
  void ScrollUp();
  Display& display_;
  Speaker& speaker_;
  Clock& clock_;
};

}  // namespace gk
