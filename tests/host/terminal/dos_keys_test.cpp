/*
 * Checks how a libtermkey key event becomes the one or two codes a DOS program reads. A plain
 * character gives one code, while Alt with a letter gives 0 and then the key's scan code, so the
 * count is checked before the codes. The events are built by hand and no terminal input is parsed.
 */
#include "platform/host/terminal/dos_keys.h"

#include <gtest/gtest.h>

#include <utility>

namespace gk {
namespace {

// Leaves the code union zeroed; the caller fills the member that fits the type, codepoint for a
// Unicode key and sym for a key symbol.
TermKeyKey Key(TermKeyType type, int modifiers) {
  TermKeyKey key{};
  key.type = type;
  key.modifiers = modifiers;
  return key;
}

// Every Alt+letter, in the keyboard's rows, lower and upper case alike.
TEST(DosKeys, AltLettersGiveTheirScanCodes) {
  constexpr std::pair<char, std::uint8_t> kAltLetters[] = {
      {'Q', 0x10}, {'W', 0x11}, {'E', 0x12}, {'R', 0x13}, {'T', 0x14}, {'Y', 0x15}, {'U', 0x16},
      {'I', 0x17}, {'O', 0x18}, {'P', 0x19}, {'A', 0x1E}, {'S', 0x1F}, {'D', 0x20}, {'F', 0x21},
      {'G', 0x22}, {'H', 0x23}, {'J', 0x24}, {'K', 0x25}, {'L', 0x26}, {'Z', 0x2C}, {'X', 0x2D},
      {'C', 0x2E}, {'V', 0x2F}, {'B', 0x30}, {'N', 0x31}, {'M', 0x32}};
  for (const auto& [letter, scan] : kAltLetters) {
    // Setting bit 0x20 gives the lower case letter: Q is 0x51 and q is 0x71. Both must give the
    // same scan code, which belongs to the key and not to the character.
    for (const char typed : {letter, static_cast<char>(letter | 0x20)}) {
      TermKeyKey key = Key(TERMKEY_TYPE_UNICODE, TERMKEY_KEYMOD_ALT);
      key.code.codepoint = typed;
      const DosKey dos = DosKeyOf(key);
      ASSERT_EQ(dos.count, 2) << "Alt-" << typed;
      EXPECT_EQ(dos.codes[0], 0) << "Alt-" << typed;
      EXPECT_EQ(dos.codes[1], scan) << "Alt-" << typed;
    }
  }
}

// The keypad's digits and signs arrive as their characters.
TEST(DosKeys, KeypadKeysArriveAsCharacters) {
  constexpr std::pair<TermKeySym, char> kKeypad[] = {
      {TERMKEY_SYM_KP0, '0'},    {TERMKEY_SYM_KP1, '1'},    {TERMKEY_SYM_KP2, '2'},
      {TERMKEY_SYM_KP3, '3'},    {TERMKEY_SYM_KP4, '4'},    {TERMKEY_SYM_KP5, '5'},
      {TERMKEY_SYM_KP6, '6'},    {TERMKEY_SYM_KP7, '7'},    {TERMKEY_SYM_KP8, '8'},
      {TERMKEY_SYM_KP9, '9'},    {TERMKEY_SYM_KPPLUS, '+'}, {TERMKEY_SYM_KPMINUS, '-'},
      {TERMKEY_SYM_KPMULT, '*'}, {TERMKEY_SYM_KPDIV, '/'},  {TERMKEY_SYM_KPPERIOD, '.'},
  };
  for (const auto& [sym, character] : kKeypad) {
    TermKeyKey key = Key(TERMKEY_TYPE_KEYSYM, 0);
    key.code.sym = sym;
    const DosKey dos = DosKeyOf(key);
    ASSERT_EQ(dos.count, 1) << character;
    EXPECT_EQ(dos.codes[0], character);
  }
}

}  // namespace
}  // namespace gk
