// Code page 437 glyphs as Unicode, and typed characters back to code page 437.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace gk {

// Code page 437 as the terminal shows it. Every code 0-255 is a glyph:
// 0 is a blank, 1-31 and 127 are the symbols of the PC character set, so no
// control byte ever leaves the renderer as text.

// The Unicode character drawn for a character code.
char32_t Cp437ToUnicode(std::uint8_t code);

// The same as UTF-8 (1 to 3 bytes, never a C0 or C1 control).
std::string_view Cp437ToUtf8(std::uint8_t code);

// The character code of a typed Unicode character, or -1 when code page 437
// has none. ASCII maps to itself (controls included, so that keys like Enter
// and Esc pass); the PC symbols of 1-31 and 127 are not typed and map to -1
// when they arrive as Unicode.
int UnicodeToCp437(char32_t character);

// UTF-8 text (a host file name) in code page 437, each character as a
// typed one would be; '?' for a character code page 437 has no form for,
// for a control character and for each byte that is not UTF-8.
std::string Utf8ToCp437(std::string_view text);

// Typed text (code page 437) in UTF-8, for host names: ASCII stays as it is,
// each other code becomes its character (130 becomes "é").
std::string Cp437TextToUtf8(std::string_view text);

// True when terminals agree that the glyph of this code is one cell wide
// (ASCII, and glyphs that are neither East Asian ambiguous, nor emoji
// candidates, nor arrows or geometric shapes: letters like Ç, ░ and ⌂).
// After any other glyph (☺ ► é ─ ...) the renderer positions the cursor
// absolutely before it writes the next cell.
bool Cp437WidthAgreed(std::uint8_t code);

// UTF-8 encoding of one character (for renderer glyphs outside the table).
void AppendUtf8(char32_t character, std::string& out);

}  // namespace gk
