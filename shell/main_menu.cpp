#include "shell/main_menu.h"

#include <array>

#include "settings/macro_editor.h"
#include "shell/help_screen.h"
#include "shell/main_menu_edits.h"
#include "shell/main_menu_quit.h"
#include "shell/main_screen.h"
#include "shell/options_screen.h"
#include "textui/keys.h"
#include "textui/line_input.h"

namespace gk {

namespace {

enum class MenuResult { Stay, Leave };

// A command edits in place and stays, or starts a program and leaves.
template <void (*Edit)(Platform&)>
MenuResult Stay(Platform& platform) {
  Edit(platform);
  return MenuResult::Stay;
}

MenuResult Quit(Platform& platform) {
  QuitMapper(platform);
  return MenuResult::Leave;
}

MenuResult Help(Platform& platform) {
  ShowHelpScreen(platform);
  DrawMainScreen(platform);
  return MenuResult::Stay;
}

MenuResult Macros(Platform& platform) {
  EditMacros(platform);
  DrawMainScreen(platform);
  return MenuResult::Stay;
}

struct MenuKey {
  bool extended;      // the code is the scan code behind a zero character
  std::uint8_t code;  // upper case for letters
  MenuResult (*command)(Platform&);
};

// Every key of the main menu. The usermap keys (U, Tab, ALT-I, ALT-S), the
// resolution (R), the external program (E) and the game starts (F2, F3, F4)
// are bound here as their screens come.
constexpr std::array kMenuKeys{
    MenuKey{false, key::kEsc, Quit},
    MenuKey{true, scan::kF1, Help},
    MenuKey{false, 'N', Stay<EditPlayerName>},
    MenuKey{false, 'P', Stay<EditNumPlayers>},
    MenuKey{false, 'S', Stay<EditSocketNumber>},
    MenuKey{false, 'T', Stay<SwitchGameType>},
    MenuKey{false, 'K', Stay<EditSkill>},
    MenuKey{false, 'W', Stay<ChooseStockLevel>},
    MenuKey{false, 'M', Stay<SwitchNoMonsters>},
    MenuKey{false, 'D', Stay<SwitchRecordDemo>},
    MenuKey{false, 'C', Stay<OptionsScreen>},
    MenuKey{false, 'O', Macros},
};

std::uint8_t UpperCaseLetter(std::uint8_t code) {
  return code >= 'a' && code <= 'z' ? static_cast<std::uint8_t>(code - 'a' + 'A') : code;
}

const MenuKey* FindMenuKey(bool extended, std::uint8_t code) {
  for (const MenuKey& entry : kMenuKeys) {
    if (entry.extended == extended && entry.code == code) return &entry;
  }
  return nullptr;
}

}  // namespace

void RunMainMenu(Platform& platform) {
  FlushKeyboard(platform);
  for (;;) {
    std::uint8_t code = platform.keyboard.ReadKey();
    const bool extended = code == key::kExtended;
    code = extended ? platform.keyboard.ReadKey() : UpperCaseLetter(code);
    const MenuKey* entry = FindMenuKey(extended, code);
    if (entry != nullptr && entry->command(platform) == MenuResult::Leave) return;
    if (extended) FlushKeyboard(platform);
  }
}

}  // namespace gk
