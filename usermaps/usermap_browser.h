// The usermap browser: the map directory's list, walked and acted on by keys until a map is chosen.
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "textui/bounded_text.h"

namespace gk {

// Position of the cursor in MapList (0 = first entry, directories first).
inline std::int16_t ListCursor = 0;
// Set by an action: the next showing keeps ListCursor instead of starting at 0.
inline bool KeepCursor = false;
// Set when the player leaves for the main menu.
inline bool LeaveBrowser = false;
// The multi-send mode: Space sends the map under the cursor.
inline bool MultiSendMode = false;
// Raised by every drawing of the main screen: the next showing puts the
// cursor on the selected usermap, and lowers it.
inline bool LocateUsermap = false;
// The map under the cursor without ".MAP"; on leaving, the chosen map's
// name or "none".
inline Text<12> BrowserMapName;

// A screen the browser opens on F1 and returns from in the 80x25 mode.
using HelpScreen = void (*)(Platform&);

// The whole browser: scan and show again and again until the player leaves
// (Enter on a map sets UsermapPath and BrowserMapName to it, Esc clears
// UsermapPath and sets BrowserMapName to "none").
void BrowseUsermaps(Platform& platform, HelpScreen showHelp);

// One showing over the list that the scan has just drawn: its rules, lines
// and cursor, then the keys until one ends the showing.
void ShowUsermapBrowser(Platform& platform);

// Puts the browser's values and the map list back as a fresh process has
// them.
void ResetUsermapsState();

}  // namespace gk
