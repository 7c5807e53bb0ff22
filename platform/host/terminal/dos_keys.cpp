// The DOS key codes of the keys libtermkey decodes from a terminal.
#include "platform/host/terminal/dos_keys.h"

#include "platform/host/terminal/cp437.h"
#include "platform/keyboard.h"

namespace gk {
namespace {

constexpr int kShift = TERMKEY_KEYMOD_SHIFT;
constexpr int kAlt = TERMKEY_KEYMOD_ALT;
constexpr int kCtrl = TERMKEY_KEYMOD_CTRL;

DosKey Character(std::uint8_t code) {
  return DosKey{{code, 0}, 1};
}
DosKey Extended(std::uint8_t scan) {
  return DosKey{{0, scan}, 2};
}
constexpr DosKey kNoKey{};

DosKey FromCharacter(long codepoint, int modifiers) {
  const bool letter =
      (codepoint >= 'a' && codepoint <= 'z') || (codepoint >= 'A' && codepoint <= 'Z');
  if ((modifiers & kAlt) && (modifiers & kCtrl)) return kNoKey;
  if (modifiers & kAlt) {
    if (!letter) return kNoKey;
    return Extended(scan::AltLetter(static_cast<char>(codepoint)));
  }
  if (modifiers & kCtrl) {
    // Ctrl+letter and Ctrl+[ \ ] ^ _ are the ASCII control codes; Ctrl+@
    // (code 0) and the rest have none.
    const bool controlKey = letter || (codepoint >= '[' && codepoint <= '_');
    if (!controlKey) return kNoKey;
    return Character(static_cast<std::uint8_t>(codepoint & 0x1F));
  }
  const int code = UnicodeToCp437(static_cast<char32_t>(codepoint));
  if (code < 0) return kNoKey;
  return Character(static_cast<std::uint8_t>(code));
}

// Function keys by the xterm convention that terminfo describes: F13-F24 are
// Shift+F1-F12, F25-F36 Ctrl, F37-F48 Ctrl+Shift, F49-F60 Alt.
DosKey FromFunction(int number, int modifiers) {
  if (number < 1 || number > 60) return kNoKey;
  constexpr int kBankModifiers[] = {0, kShift, kCtrl, kCtrl | kShift, kAlt};
  modifiers |= kBankModifiers[(number - 1) / 12];
  const int index = (number - 1) % 12;  // 0 = F1
  if (index >= 10) {
    if (modifiers != 0) return kNoKey;
    return Extended(static_cast<std::uint8_t>(scan::kF11 + index - 10));
  }
  // The BIOS looks at Alt first, then Ctrl, then Shift.
  if (modifiers & kAlt) return Extended(static_cast<std::uint8_t>(scan::kAltF1 + index));
  if (modifiers & kCtrl) return Extended(static_cast<std::uint8_t>(scan::kCtrlF1 + index));
  if (modifiers & kShift) return Extended(static_cast<std::uint8_t>(scan::kShiftF1 + index));
  return Extended(static_cast<std::uint8_t>(scan::kF1 + index));
}

// A cursor or editing key: its scan code, and the Ctrl scan code where DOS
// has one (0: none). Shift does not change these keys.
struct NavigationKey {
  TermKeySym sym;
  std::uint8_t scan;
  std::uint8_t ctrlScan;
};

constexpr NavigationKey kNavigationKeys[] = {
    {TERMKEY_SYM_UP, scan::kUp, 0},
    {TERMKEY_SYM_DOWN, scan::kDown, 0},
    {TERMKEY_SYM_LEFT, scan::kLeft, scan::kCtrlLeft},
    {TERMKEY_SYM_RIGHT, scan::kRight, scan::kCtrlRight},
    {TERMKEY_SYM_HOME, scan::kHome, scan::kCtrlHome},
    {TERMKEY_SYM_FIND, scan::kHome, scan::kCtrlHome},
    {TERMKEY_SYM_END, scan::kEnd, scan::kCtrlEnd},
    {TERMKEY_SYM_SELECT, scan::kEnd, scan::kCtrlEnd},
    {TERMKEY_SYM_PAGEUP, scan::kPageUp, 0},
    {TERMKEY_SYM_PAGEDOWN, scan::kPageDown, 0},
    {TERMKEY_SYM_INSERT, scan::kInsert, 0},
    {TERMKEY_SYM_DELETE, scan::kDelete, 0},
    {TERMKEY_SYM_BEGIN, scan::kCenter, 0},
};

// Keypad keys in the terminal's application mode arrive as their characters.
struct KeypadKey {
  TermKeySym sym;
  char character;
};

constexpr KeypadKey kKeypadKeys[] = {
    {TERMKEY_SYM_KP0, '0'},
    {TERMKEY_SYM_KP1, '1'},
    {TERMKEY_SYM_KP2, '2'},
    {TERMKEY_SYM_KP3, '3'},
    {TERMKEY_SYM_KP4, '4'},
    {TERMKEY_SYM_KP5, '5'},
    {TERMKEY_SYM_KP6, '6'},
    {TERMKEY_SYM_KP7, '7'},
    {TERMKEY_SYM_KP8, '8'},
    {TERMKEY_SYM_KP9, '9'},
    {TERMKEY_SYM_KPENTER, key::kEnter},
    {TERMKEY_SYM_KPPLUS, '+'},
    {TERMKEY_SYM_KPMINUS, '-'},
    {TERMKEY_SYM_KPMULT, '*'},
    {TERMKEY_SYM_KPDIV, '/'},
    {TERMKEY_SYM_KPCOMMA, ','},
    {TERMKEY_SYM_KPPERIOD, '.'},
    {TERMKEY_SYM_KPEQUALS, '='},
};

DosKey FromSymbol(TermKeySym sym, int modifiers) {
  const bool plain = (modifiers & ~kShift) == 0;
  switch (sym) {
    case TERMKEY_SYM_BACKSPACE:
      return plain ? Character(key::kBackspace) : kNoKey;
    case TERMKEY_SYM_ENTER:
      return plain ? Character(key::kEnter) : kNoKey;
    case TERMKEY_SYM_TAB:
      if (modifiers == 0) return Character(key::kTab);
      return modifiers == kShift ? Extended(scan::kShiftTab) : kNoKey;
    case TERMKEY_SYM_ESCAPE:
      // Esc pressed twice in quick succession reads as Alt+Esc.
      if (modifiers == 0) return Character(key::kEsc);
      return modifiers == kAlt ? DosKey{{key::kEsc, key::kEsc}, 2} : kNoKey;
    default:
      break;
  }
  for (const NavigationKey& key : kNavigationKeys) {
    if (key.sym != sym) continue;
    if (plain) return Extended(key.scan);
    if ((modifiers & ~kShift) == kCtrl && key.ctrlScan != 0) return Extended(key.ctrlScan);
    return kNoKey;
  }
  for (const KeypadKey& key : kKeypadKeys) {
    if (key.sym == sym) return plain ? Character(static_cast<std::uint8_t>(key.character)) : kNoKey;
  }
  return kNoKey;
}

}  // namespace

DosKey DosKeyOf(const TermKeyKey& key) {
  switch (key.type) {
    case TERMKEY_TYPE_UNICODE:
      return FromCharacter(key.code.codepoint, key.modifiers);
    case TERMKEY_TYPE_FUNCTION:
      return FromFunction(key.code.number, key.modifiers);
    case TERMKEY_TYPE_KEYSYM:
      return FromSymbol(key.code.sym, key.modifiers);
    default:
      return kNoKey;
  }
}

}  // namespace gk
