// Code page 437 glyphs as Unicode, and typed characters back to code page 437.
#include "platform/host/terminal/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace gk {
namespace {

// Sixteen glyphs per line. Code 0 shows as a blank, 255 as a no-break space.
constexpr std::u32string_view kGlyphs =
    U" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼"
    U"►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
    U" !\"#$%&'()*+,-./"
    U"0123456789:;<=>?"
    U"@ABCDEFGHIJKLMNO"
    U"PQRSTUVWXYZ[\\]^_"
    U"`abcdefghijklmno"
    U"pqrstuvwxyz{|}~⌂"
    U"ÇüéâäàåçêëèïîìÄÅ"
    U"ÉæÆôöòûùÿÖÜ¢£¥₧ƒ"
    U"áíóúñÑªº¿⌐¬½¼¡«»"
    U"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
    U"└┴┬├─┼╞╟╚╔╩╦╠═╬╧"
    U"╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    U"αßΓπΣσµτΦΘΩδ∞φε∩"
    U"≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";
static_assert(kGlyphs.size() == 256);

// 'x' marks the glyphs whose width terminals disagree on: East Asian
// ambiguous ones (one cell or two, by the terminal's setting), emoji
// candidates, and all arrows and geometric shapes (some fonts and terminals
// draw them two cells wide).
constexpr std::string_view kWidthDisputed =
    ".xxxxxxxxxxxxxxx"
    "xxxxxxxxxxxxxxxx"
    "................"
    "................"
    "................"
    "................"
    "................"
    "................"
    ".xx..x..x.x..x.."
    ".xx..x.x........"
    "xxxx..xxx..xxx.."
    ".xxxxxxxxxxxxxxx"
    "xxxxxxxxxxxxxxxx"
    "xxxxxxxxxxxxxx.x"
    "xxxxxx.xxxxxxxxx"
    "xxxx..xxx.xxxxx.";
static_assert(kWidthDisputed.size() == 256);

struct Utf8Table {
  std::array<std::array<char, 4>, 256> bytes{};
  std::array<std::uint8_t, 256> lengths{};
};

Utf8Table BuildUtf8Table() {
  Utf8Table table;
  for (std::size_t code = 0; code < 256; ++code) {
    std::string encoded;
    AppendUtf8(kGlyphs[code], encoded);
    std::copy(encoded.begin(), encoded.end(), table.bytes[code].begin());
    table.lengths[code] = static_cast<std::uint8_t>(encoded.size());
  }
  return table;
}

using ReverseEntry = std::pair<char32_t, std::uint8_t>;

// Characters typed in another form of a code page 437 glyph.
constexpr std::array<ReverseEntry, 4> kTypedAliases{{
    {U'\u03B2', 225},  // Greek beta for the sharp s
    {U'\u03BC', 230},  // Greek mu for the micro sign
    {U'\u2126', 234},  // ohm sign for omega
    {U'\u2208', 238},  // element-of for epsilon
}};

std::array<ReverseEntry, 128 + kTypedAliases.size()> BuildReverseTable() {
  std::array<ReverseEntry, 128 + kTypedAliases.size()> table{};
  for (std::size_t code = 128; code < 256; ++code) {
    table[code - 128] = {kGlyphs[code], static_cast<std::uint8_t>(code)};
  }
  std::copy(kTypedAliases.begin(), kTypedAliases.end(), table.begin() + 128);
  std::sort(table.begin(), table.end());
  return table;
}

}  // namespace

char32_t Cp437ToUnicode(std::uint8_t code) {
  return kGlyphs[code];
}

std::string_view Cp437ToUtf8(std::uint8_t code) {
  static const Utf8Table table = BuildUtf8Table();
  return {table.bytes[code].data(), table.lengths[code]};
}

int UnicodeToCp437(char32_t character) {
  if (character < 0x80) return static_cast<int>(character);
  static const auto table = BuildReverseTable();
  const auto found = std::lower_bound(table.begin(), table.end(), ReverseEntry{character, 0});
  if (found == table.end() || found->first != character) return -1;
  return found->second;
}

std::string Utf8ToCp437(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    char32_t character = length == 1 ? lead : lead & (0x7F >> length);
    bool valid = (lead < 0x80 || lead >= 0xC2) && lead < 0xF5 && i + length <= text.size();
    for (std::size_t k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      valid = (next & 0xC0) == 0x80;
      character = character << 6 | (next & 0x3F);
    }
    if (!valid) {
      out.push_back('?');
      ++i;
      continue;
    }
    i += length;
    const int code = UnicodeToCp437(character);
    out.push_back(code < 0x20 || code == 0x7F ? '?' : static_cast<char>(code));
  }
  return out;
}

std::string Cp437TextToUtf8(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const auto code = static_cast<std::uint8_t>(c);
    if (code < 0x80) {
      out.push_back(c);
    } else {
      out += Cp437ToUtf8(code);
    }
  }
  return out;
}

bool Cp437WidthAgreed(std::uint8_t code) {
  return kWidthDisputed[code] == '.';
}

void AppendUtf8(char32_t character, std::string& out) {
  if (character > 0x10FFFF || (character >= 0xD800 && character < 0xE000)) character = 0xFFFD;
  const auto byte = [&out](char32_t value) { out.push_back(static_cast<char>(value)); };
  if (character < 0x80) {
    byte(character);
  } else if (character < 0x800) {
    byte(0xC0 | (character >> 6));
    byte(0x80 | (character & 0x3F));
  } else if (character < 0x10000) {
    byte(0xE0 | (character >> 12));
    byte(0x80 | ((character >> 6) & 0x3F));
    byte(0x80 | (character & 0x3F));
  } else {
    byte(0xF0 | ((character >> 18) & 0x07));
    byte(0x80 | ((character >> 12) & 0x3F));
    byte(0x80 | ((character >> 6) & 0x3F));
    byte(0x80 | (character & 0x3F));
  }
}

}  // namespace gk
