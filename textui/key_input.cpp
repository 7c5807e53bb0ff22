/*
 * Prompts for a key or a line at a given place: the console colour and the cells are set first,
 * then the cursor, and only then is the keyboard read, so that typing appears in the field's
 * colours.
 */
#include "textui/line_input.h"
#include "textui/screen.h"

namespace gk {

namespace {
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
  // The extra cell keeps the cursor on the field after the last character.
  SetCellAttributes(platform, column, row, maxLength + 1, attribute);
  platform.console.GotoXY(column, row);
  ReadLine(platform, text, maxLength);
}

void FlushKeyboard(Platform& platform) {
  while (platform.keyboard.KeyPressed()) platform.keyboard.ReadKey();
}

}  // namespace gk
