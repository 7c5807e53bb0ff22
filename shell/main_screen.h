// The main screen: its panel, values, buttons, colours and fade-in.
#pragma once

#include <string_view>

#include "platform/platform.h"
#include "video/palette.h"

namespace gk {

// The colours of the main screen and the screens that share its look.
namespace main_colour {
inline constexpr std::uint8_t kTitle = 0x6E;
inline constexpr std::uint8_t kTitleHighlight = 0x6F;
inline constexpr std::uint8_t kPanel = 0x1F;
inline constexpr std::uint8_t kLabel = 0x1A;
inline constexpr std::uint8_t kHotkey = 0x1C;
inline constexpr std::uint8_t kButton = 0x1E;
inline constexpr std::uint8_t kValue = 0x0F;
inline constexpr std::uint8_t kNone = 0x08;
}  // namespace main_colour

inline constexpr std::string_view kMainTitle = "*** GORVASH KELBRUN Mapper v1.0 ***";

// The palette read before a fade, written back after it: the main screen's
// fade-in and the fade-out of quitting share it.
inline Palette SavedPalette{};

// The Mapper's home screen with every launch option, drawn whole from the
// settings. It also pushes the player and network values into the game's
// and COMMIT's files, drops a usermap whose file is gone, and fades in from
// black when FadeInPending is raised (lowering it).
void DrawMainScreen(Platform& platform);

// Row 1 of the main screen and of the screens reached from it.
void DrawMainTitle(Platform& platform);

// A chosen level title or usermap name, centred around column 52: dark grey
// when it is "none" (or empty), white otherwise.
void DrawCentredChoice(Platform& platform, std::string_view text, int row);

}  // namespace gk
