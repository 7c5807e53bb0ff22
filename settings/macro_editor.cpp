// The game's ten text macros in GORVASH.CFG, shown and edited.
#include "settings/macro_editor.h"

#include <algorithm>
#include <string>

#include "platform/keyboard.h"
#include "settings/key_value_file.h"
#include "settings/mapper_settings.h"
#include "textui/line_input.h"
#include "textui/screen.h"

namespace gk {

namespace {
// Shows the macros and replaces one per key press, keeping no copy of them in memory. Each round
// of EditMacros draws the screen from the file again, so a change shows up once ReplaceMacro has
// written it. Drawing looks up every macro with its own pass through the file.
constexpr int kMacroCount = 10;
constexpr std::size_t kDisplayLineLength = 40;
// The longest text that is still shown whole: "<0> " takes 4 of the 40 characters and the two
// quotes take 2.
constexpr int kMacroTextLength = 34;
constexpr std::uint8_t kBar = main_colour::kTitle;
constexpr std::uint8_t kFrame = main_colour::kPanel;
constexpr std::uint8_t kMacroLine = main_colour::kLabel;
constexpr std::uint8_t kPrompt = 0x0F;

std::string MacroKey(char digit) {
  // The spaces count as part of the key: ReadKeyValue drops as many characters as the key has, so
  // that the value starts right at its quote.
  return std::string("GorvashMacro#") + digit + " = ";
}

// "<d> " and the value as the file holds it, quotes included, cut to 40.
std::string MacroDisplayLine(Platform& platform, const std::string& config, char digit) {
  std::string line =
      std::string("<") + digit + "> " + ReadKeyValue(platform, config, MacroKey(digit));
  // The min keeps resize from filling up a shorter line with zero characters.
  line.resize(std::min(line.size(), kDisplayLineLength));
  return line;
}

void DrawMacroScreen(Platform& platform, const std::string& config) {
  platform.console.SetBackground(0);
  platform.console.ClearScreen();
  WriteTitleBar(platform, 25, kBar, "Change <0-9>          Cancel <Esc>");
  WriteTitleBar(platform, 1, kBar, "Macro Editor for Gorvash Kelbrun");
  DrawDialogFrame(platform, 19, 4, 62, 15, kFrame);
  for (int d = 0; d < kMacroCount; ++d) {
    const char digit = static_cast<char>('0' + d);
    WritePadded(platform, MacroDisplayLine(platform, config, digit), 21, 5 + d, kMacroLine);
  }
  WritePadded(platform, "Change Macro < >", 32, 17, kPrompt);
  ShowCursor(platform, true);
  // The prompt starts at column 32 and the gap between its brackets is 14 characters further on,
  // at 46.
  platform.console.GotoXY(46, 17);
}

// Asks for the new text and writes the macro's line. A macro without a
// line in the file stays without one.
void ReplaceMacro(Platform& platform, const std::string& config, char digit) {
  DrawDialogFrame(platform, 21, 19, 59, 21, kFrame);
  std::string text;
  InputField(platform, 23, 20, kFrame, text, kMacroTextLength);
  ReplaceKeyLine(platform, config, std::string("Macro#") + digit,
                 std::string("GorvashMacro#") + digit + " = \"" + text + "\"");
}
}  // namespace

void EditMacros(Platform& platform) {
  const std::string config = MapperSettings.GameDirectory.Str() + "\\gorvash.cfg";
  for (;;) {
    DrawMacroScreen(platform, config);
    const std::uint8_t code = ReadWholeKey(platform);
    if (code >= '0' && code <= '9') {
      // Lands between the brackets of the prompt, where DrawMacroScreen left the cursor.
      platform.console.WriteChar(code);
      ReplaceMacro(platform, config, static_cast<char>(code));
    }
    // Any other key leads to a fresh drawing of the screen, a digit after its macro was handled.
    if (code == key::kEsc || code == key::kEnter) return;
  }
}

}  // namespace gk
