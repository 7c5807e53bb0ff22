// The main menu behind the main screen, and its commands.
#pragma once

#include "platform/platform.h"

namespace gk {

// The key loop behind the main screen: each key edits one launch option in
// place or opens another screen. Returns to the main loop after a command
// that starts a program; Esc ends the program from here.
void RunMainMenu(Platform& platform);

// The main-menu commands that change one launch option and redraw only
// that value on the main screen. The player name, the number of players and
// the socket also reach the game's and COMMIT's files at once.

void EditPlayerName(Platform& platform);    // N
void EditNumPlayers(Platform& platform);    // P
void EditSocketNumber(Platform& platform);  // S
void SwitchGameType(Platform& platform);    // T
void EditSkill(Platform& platform);         // K
void ChooseStockLevel(Platform& platform);  // W
void SwitchNoMonsters(Platform& platform);  // M
void SwitchRecordDemo(Platform& platform);  // D

// Esc in the main menu: saves the settings, fades the screen to black,
// clears it, brings the colours back and ends the program with exit code 0
// through Process::Exit, which does not return.
void QuitMapper(Platform& platform);

}  // namespace gk
