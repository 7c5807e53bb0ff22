// The terminal modes the Mapper changes for its run, and how it gives them all back.
#include "platform/host/terminal/terminal_modes.h"

namespace gk {
namespace {

constexpr std::string_view kEveryModeOff =
    "\x1b[0m"
    "\x1b[?1000l\x1b[?1002l\x1b[?1003l\x1b[?1005l\x1b[?1006l\x1b[?1015l"
    "\x1b[?1004l\x1b[?2004l"
    "\x1b[?1l\x1b>"
    // kitty keyboard flags: a pop that empties the stack resets them, and
    // flags set without a push are cleared.
    "\x1b[<99u\x1b[=0;1u"
    "\x1b]104\x1b\\\x1b]110\x1b\\\x1b]111\x1b\\"
    "\x1b[0 q\x1b[?25h";

// DECRQM states 1 and 3 are "set".
std::string FoundState(int mode, const std::optional<int>& state) {
  const bool set = state == 1 || state == 3;
  return "\x1b[?" + std::to_string(mode) + (set ? "h" : "l");
}

}  // namespace

std::string BlackBackground(const FoundModes& found) {
  return found.background.empty() ? std::string() : "\x1b]11;rgb:00/00/00\x1b\\";
}

std::string ResetModes(const FoundModes& found) {
  std::string bytes(kEveryModeOff);
  bytes += FoundState(1036, found.metaSendsEscape);
  bytes += FoundState(1039, found.altSendsEscape);
  if (!found.background.empty()) bytes += "\x1b]11;" + found.background + "\x1b\\";
  return bytes;
}

}  // namespace gk
