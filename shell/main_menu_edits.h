#pragma once

#include "platform/platform.h"

namespace gk {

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

}  // namespace gk
