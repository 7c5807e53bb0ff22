// The main screen: its panel, values, buttons, colours and fade-in.
#pragma once

#include <string_view>

#include "platform/platform.h"
#include "textui/screen.h"
#include "video/palette.h"

namespace gk {

inline constexpr std::string_view kMainTitle = "*** GORVASH KELBRUN Mapper v1.0 ***";

// The palette read before a fade, written back after it: the main screen's
// fade-in and the fade-out of quitting share it.
inline Palette SavedPalette{};

// The Mapper's home screen with every launch option, drawn whole from the
// settings. It also pushes the player and network values into the game's
// and COMMIT's files, drops a usermap whose file is gone, and fades in from
// black when FadeInPending is raised (lowering it). It raises LocateUsermap,
// so that the browser opens on the selected usermap.
void DrawMainScreen(Platform& platform);

// Row 1 of the main screen and of the screens reached from it.
void DrawMainTitle(Platform& platform);

// A chosen level title or usermap name, centred around column 52: dark grey
// when it is "none" (or empty), white otherwise.
void DrawCentredChoice(Platform& platform, std::string_view text, int row);

}  // namespace gk
