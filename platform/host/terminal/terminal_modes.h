// The terminal modes the Mapper changes for its run, and how it gives them all back.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gk {

// What the terminal said of itself before the Mapper changed it: the
// DECRQM states of "meta sends escape" (1036) and "alt sends escape" (1039),
// and its default background (OSC 11), empty when it did not answer.
struct FoundModes {
  std::optional<int> metaSendsEscape;
  std::optional<int> altSendsEscape;
  std::string background;
};

// Asks for what FoundModes keeps. Part of the start-up probe.
inline constexpr std::string_view kFoundModesQuery = "\x1b[?1036$p\x1b[?1039$p\x1b]11;?\x1b\\";

// Alt arrives as Esc and the key: xterm sends an 8-bit character otherwise
// (Alt+I as é), which is never read as an Alt key.
inline constexpr std::string_view kMetaSendsEscape = "\x1b[?1036h\x1b[?1039h";

// The default background black for the alternate screen, where the
// terminal answered for its own; nothing otherwise.
std::string BlackBackground(const FoundModes& found);

// Every mode a started program or the Mapper may have changed, back to the
// terminal's own: SGR 0, mouse reporting (1000, 1002, 1003) and its
// encodings (1005, 1006, 1015), focus events (1004), bracketed paste
// (2004), normal cursor keys and keypad, no kitty keyboard flags, the
// palette and default colours (OSC 104, 110, 111), the cursor shown in its
// own shape; then the found states of 1036 and 1039 (reset when unknown)
// and the found background.
std::string ResetModes(const FoundModes& found);

}  // namespace gk
