// The line editor and the keyboard helpers of the screens.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"
#include "textui/bounded_text.h"

namespace gk {

// Waits for one key at (column, row), not echoed, after painting that cell
// and setting the console colour from the attribute. A key without a
// character code gives the zero character; its scan code stays waiting.
std::string ReadKeyAt(Platform& platform, int column, int row, std::uint8_t attribute);

// Reads a line of at most maxLength (1-80) characters at the cursor; the
// typed line replaces the text. Enter ends it; Esc clears the line and
// editing goes on.
void ReadLine(Platform& platform, std::string& text, int maxLength);

// Paints the field (maxLength + 1 cells) and the console colour from the
// attribute, then reads a line at (column, row).
void InputField(Platform& platform, int column, int row, std::uint8_t attribute, std::string& text,
                int maxLength);

// The same for bounded texts; a line longer than N keeps its first N.
template <std::size_t N>
void ReadLine(Platform& platform, Text<N>& text, int maxLength) {
  std::string line;
  ReadLine(platform, line, maxLength);
  text.Assign(line);
}

template <std::size_t N>
void InputField(Platform& platform, int column, int row, std::uint8_t attribute, Text<N>& text,
                int maxLength) {
  std::string line;
  InputField(platform, column, row, attribute, line, maxLength);
  text.Assign(line);
}

// Drops every key waiting, so that earlier presses answer nothing.
void FlushKeyboard(Platform& platform);

// Waits for one whole key: its character, or the zero character for a key
// without one, whose scan code is taken with it so that it answers nothing
// later (the Right arrow's would read as "M", Alt-B's as "0").
std::uint8_t ReadWholeKey(Platform& platform);

}  // namespace gk
