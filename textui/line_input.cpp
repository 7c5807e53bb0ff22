// Keyboard input of the screens: keys, flushes and the line editor.
#include "textui/line_input.h"

#include <algorithm>

#include "platform/keyboard.h"
#include "textui/screen.h"

namespace gk {

namespace {
// The low four bits are the text colour and the rest the background: 0x1F gives 15 on 1.
void SetConsoleColour(Platform& platform, std::uint8_t attribute) {
  platform.console.SetForeground(attribute % 16);
  platform.console.SetBackground(attribute / 16);
}
}  // namespace

std::string ReadKeyAt(Platform& platform, int column, int row, std::uint8_t attribute) {
  SetConsoleColour(platform, attribute);
  SetCellAttributes(platform, column, row, 1, attribute);
  platform.console.GotoXY(column, row);
  return std::string(1, static_cast<char>(platform.keyboard.ReadKey()));
}

void InputField(Platform& platform, int column, int row, std::uint8_t attribute, std::string& text,
                int maxLength) {
  SetConsoleColour(platform, attribute);
  // One cell more than the longest line, so that the cursor still stands inside the field when the
  // line is full.
  SetCellAttributes(platform, column, row, maxLength + 1, attribute);
  // ReadLine starts wherever the cursor is, so the cursor must be placed first.
  platform.console.GotoXY(column, row);
  ReadLine(platform, text, maxLength);
}

void FlushKeyboard(Platform& platform) {
  while (platform.keyboard.KeyPressed()) platform.keyboard.ReadKey();
}

std::uint8_t ReadWholeKey(Platform& platform) {
  const std::uint8_t code = platform.keyboard.ReadKey();
  if (code == key::kExtended) platform.keyboard.ReadKey();
  return code;
}

namespace {

constexpr int kLongestLine = 80;
constexpr std::uint8_t kFirstPrintable = 32;

// The line being typed. Characters removed again stay in `typed` behind the
// line's end, so that they can be entered anew until other typing
// overwrites them.
struct LineEditor {
  Console& console;
  int maxLength;
  std::string typed;
  int length = 0;

  // Typing overwrites what was removed one character at a time. After "abc", two Backspaces and
  // "x", typed is "axc" with length 2, and Ctrl-D still brings back the "c".
  void Append(char c) {
    if (length == maxLength) return;
    if (length < static_cast<int>(typed.size())) {
      typed[static_cast<std::size_t>(length)] = c;
    } else {
      typed.push_back(c);
    }
    ++length;
    console.WriteChar(static_cast<std::uint8_t>(c));
  }
  void RemoveLast() {
    if (length == 0) return;
    --length;
    console.Write("\b \b");
  }
  bool CanRecall() const { return length < static_cast<int>(typed.size()); }
  void RecallNext() {
    // Append stores the character over itself, so a recall changes only the length and the screen.
    if (CanRecall()) Append(typed[static_cast<std::size_t>(length)]);
  }
  std::string Line() const { return typed.substr(0, static_cast<std::size_t>(length)); }
};

}  // namespace

void ReadLine(Platform& platform, std::string& text, int maxLength) {
  Console& console = platform.console;
  // Kept for the end, when WriteLine has moved the cursor away.
  const int column = console.WhereX();
  const int row = console.WhereY();
  // A maxLength of 0 becomes 1 and one of 200 becomes 80. The editor starts empty: the caller's
  // old text is neither shown nor recalled.
  LineEditor editor{console, std::clamp(maxLength, 1, kLongestLine), {}};
  for (;;) {
    const std::uint8_t code = platform.keyboard.ReadKey();
    if (code == key::kEnter) break;
    switch (code) {
      case key::kExtended:
        // Left waiting, it would be read as the next code and typed into the line if it is 32 or
        // more.
        platform.keyboard.ReadKey();  // the scan code: no editing function
        break;
      case key::kBackspace:
      case key::kCtrlS:
        editor.RemoveLast();
        break;
      case key::kEsc:
      // The removed characters stay in typed, so Ctrl-F can bring the whole line back.
      case key::kCtrlA:
        while (editor.length > 0) editor.RemoveLast();
        break;
      case key::kCtrlD:
        editor.RecallNext();
        break;
      case key::kCtrlF:
        while (editor.CanRecall()) editor.RecallNext();
        break;
      default:
        // Control codes without a case of their own are ignored; codes from 128 up are accepted as
        // characters.
        if (code >= kFirstPrintable) editor.Append(static_cast<char>(code));
        break;
    }
  }
  console.WriteLine();
  text = editor.Line();
  // On the bottom row the line feed scrolled the line up by one.
  const int lineRow = row == console.Rows() ? row - 1 : row;
  // The cursor ends right behind the typed text: a line of 5 characters begun in column 10 leaves
  // it in column 15.
  console.GotoXY(column + editor.length, lineRow);
}

}  // namespace gk
