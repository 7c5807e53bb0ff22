#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/terminal/terminal_colours.h"

struct VTerm;
struct VTermScreen;
struct VTermState;

namespace gk::test {

// What a terminal shows in one cell, decoded by libvterm.
struct VtCell {
  char32_t glyph = 0;  // 0 for an erased cell
  Rgb foreground;
  Rgb background;
  bool defaultForeground = false;
  bool defaultBackground = false;
  int foregroundIndex = -1;  // the palette index, -1 for a direct colour
  int backgroundIndex = -1;
  bool blink = false;
};

// A terminal model fed with the renderer's bytes. OSC 4 and OSC 104 are
// applied to its palette (libvterm leaves them to the host).
class VtScreen {
 public:
  VtScreen(int columns, int rows);
  ~VtScreen();
  VtScreen(const VtScreen&) = delete;
  VtScreen& operator=(const VtScreen&) = delete;

  void Feed(std::string_view bytes);
  VtCell Cell(int column, int row) const;  // 1-based
  std::u32string RowText(int row) const;   // erased cells as blanks
  int CursorColumn() const;                // 1-based
  int CursorRow() const;
  bool CursorVisible() const { return cursorVisible_; }

 private:
  VTerm* vt_;
  VTermScreen* screen_;
  bool cursorVisible_ = true;
};

// Sets the palette colours of OSC 4's "n;rgb:rr/gg/bb[;n;rgb:...]"; false
// at the first malformed entry.
bool SetPaletteColours(VTermState* state, std::string_view entries);

// Bytes that break the rule "no control outside the escapes we make": a C0
// byte or DEL outside an escape sequence, a C1 character (U+0080-U+009F) in
// the text, malformed UTF-8, or an escape that is not CSI, an OSC, DCS or APC
// ended by ST, or ESC \.
std::vector<std::string> ControlFaults(std::string_view bytes);

// The printable characters of the output (escape sequences left out).
std::u32string PrintedText(std::string_view bytes);

}  // namespace gk::test
