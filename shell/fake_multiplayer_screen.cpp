// The fake multiplayer choice: never, always or ask me.
#include "shell/fake_multiplayer_screen.h"

#include <array>

#include "platform/keyboard.h"
#include "settings/mapper_settings.h"
#include "shell/main_screen.h"
#include "textui/screen.h"

namespace gk {

namespace {
using namespace main_colour;

constexpr int kChoiceRow = 11;
constexpr std::uint8_t kCurrentChoice = 0x3F;
// The width of the longest words, so one clear covers any of them; after the five cells of "Never"
// it also repaints one blank.
constexpr int kClearedCells = 6;

// Where each value's word stands in "Never   Always   Ask me".
struct ChoiceWord {
  int firstColumn;
  int cells;
};
// Indexed by the stored value: 0 never, 1 always, 2 ask me. The columns follow from the text drawn
// at column 42: five letters and three blanks put "Always" at 50, six and three more put "Ask me"
// at 59.
constexpr std::array<ChoiceWord, 3> kChoiceWords{{{42, 5}, {50, 6}, {59, 6}}};

bool KnownChoice(std::uint8_t value) {
  return value < kChoiceWords.size();
}

// A damaged settings byte shows no highlight.
void Highlight(Platform& platform, std::uint8_t value) {
  if (!KnownChoice(value)) return;
  SetCellAttributes(platform, kChoiceWords[value].firstColumn, kChoiceRow,
                    kChoiceWords[value].cells, kCurrentChoice);
}

void Unhighlight(Platform& platform, std::uint8_t value) {
  if (!KnownChoice(value)) return;
  SetCellAttributes(platform, kChoiceWords[value].firstColumn, kChoiceRow, kClearedCells, kPanel);
}

void DrawFakeMultiplayerScreen(Platform& platform) {
  platform.console.ClearScreen();
  DrawMainTitle(platform);
  WriteTitleBar(platform, 25, kTitle, "Change <F>            Confirm <Enter>");
  DrawDialogFrame(platform, 13, 10, 67, 12, kPanel);
  WritePadded(platform, "Fake Multiplayer AI", 16, kChoiceRow, kLabel);
  MarkHotkey(platform, 16, kChoiceRow, kHotkey);
  WritePadded(platform, "Never   Always   Ask me", 42, kChoiceRow, kPanel);
}
}  // namespace

void FakeMultiplayerScreen(Platform& platform) {
  DrawFakeMultiplayerScreen(platform);
  // A reference into the settings record, so each step takes effect at once and Esc has nothing to
  // undo.
  std::uint8_t& choice = MapperSettings.FakeMultiplayerAI;
  Highlight(platform, choice);
  std::uint8_t pressed = 0;
  do {
    pressed = platform.keyboard.ReadKey();
    // Must run before the choice moves on, because the old value locates the word to clear.
    Unhighlight(platform, choice);
    if ((pressed == 'f' || pressed == 'F') && KnownChoice(choice)) {
      // Wraps from 2 back to 0. A value outside the table never gets here, so F leaves it
      // unchanged.
      choice = static_cast<std::uint8_t>((choice + 1) % kChoiceWords.size());
    }
    Highlight(platform, choice);
  } while (pressed != key::kEnter && pressed != key::kEsc);
}

}  // namespace gk
