// A Linux console font (PSF 1 or 2) with its Unicode table.
#include "platform/host/devices/psf_font.h"

#include <algorithm>

namespace gk {
namespace {

// Turns the bytes of a font file into a PsfFont. ParsePsfFont picks the parser by the magic; each
// parser reads its header, lets TakeGlyphs check the sizes and copy the bitmaps, and then walks
// the Unicode table behind them. The table holds one run of entries per glyph, in glyph order,
// each closed by an end marker, and Claim records the single characters. A table cut short is no
// failure: the characters read so far stay.
constexpr std::uint8_t kPsf1Magic[] = {0x36, 0x04};
constexpr std::uint8_t kPsf1Mode512 = 0x01;
constexpr std::uint8_t kPsf1ModeHasTable = 0x02;
constexpr std::uint8_t kPsf1ModeHasSequences = 0x04;
constexpr std::uint16_t kPsf1StartSequence = 0xFFFE;
constexpr std::uint16_t kPsf1EndGlyph = 0xFFFF;

constexpr std::uint8_t kPsf2Magic[] = {0x72, 0xB5, 0x4A, 0x86};
constexpr std::uint32_t kPsf2HasTable = 0x01;
constexpr std::uint8_t kPsf2StartSequence = 0xFE;
constexpr std::uint8_t kPsf2EndGlyph = 0xFF;
constexpr std::size_t kPsf2HeaderSize = 32;

// Fonts of the console have at most 512 glyphs of at most 32x32 pixels;
// anything far beyond that is not a font.
constexpr std::uint32_t kMaxGlyphs = 65536;
constexpr std::uint32_t kMaxSide = 64;

// Little-endian whatever the host's byte order. The caller makes sure that four bytes exist at
// `at`. The top byte is widened first, as shifting it as an int could reach the sign bit.
std::uint32_t Le32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) |
         (std::uint32_t{bytes[at + 3]} << 24);
}

void Claim(PsfFont& font, char32_t character, std::size_t glyph) {
  // try_emplace leaves an existing entry alone, so the lowest glyph number wins.
  font.glyphOf.try_emplace(character, glyph);
}

// Decodes one UTF-8 character at `at`, moving past it; U+FFFD for a bad one.
char32_t NextUtf8(std::span<const std::uint8_t> bytes, std::size_t& at) {
  const std::uint8_t lead = bytes[at++];
  int more = lead < 0x80           ? 0
             : (lead >> 5) == 0x6  ? 1
             : (lead >> 4) == 0xE  ? 2
             : (lead >> 3) == 0x1E ? 3
                                   : -1;
  if (more < 0) return 0xFFFD;
  // The mask strips the length bits of the lead byte. For E2 94 80, more is 2 and the mask 0x0F,
  // leaving 2; the next two bytes make it 0x94 and then 0x2500.
  char32_t value = more == 0 ? lead : lead & (0x3F >> more);
  for (; more > 0; --more) {
    // The offending byte is not consumed, so an end marker right after a truncated character is
    // still seen by the caller.
    if (at >= bytes.size() || (bytes[at] & 0xC0) != 0x80) return 0xFFFD;
    value = (value << 6) | (bytes[at++] & 0x3F);
  }
  return value;
}

bool TakeGlyphs(PsfFont& font, std::span<const std::uint8_t> bytes, std::size_t start,
                std::size_t bytesPerGlyph) {
  if (font.glyphCount == 0 || font.glyphCount > kMaxGlyphs || font.width == 0 || font.height == 0 ||
      static_cast<std::uint32_t>(font.width) > kMaxSide ||
      static_cast<std::uint32_t>(font.height) > kMaxSide)
    return false;
  // Rows are padded to whole bytes: a width of 9 takes 2 bytes, so 16 rows must come to 32 bytes
  // per glyph.
  font.bytesPerRow = (font.width + 7) / 8;
  if (bytesPerGlyph != static_cast<std::size_t>(font.bytesPerRow * font.height)) return false;
  const std::size_t size = font.glyphCount * bytesPerGlyph;
  // Compares by subtraction, after start is known to lie within the file, so that no sum can wrap
  // around.
  if (start > bytes.size() || bytes.size() - start < size) return false;
  font.glyphs.assign(bytes.begin() + start, bytes.begin() + start + size);
  return true;
}

std::optional<PsfFont> ParsePsf1(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 4) return std::nullopt;
  const std::uint8_t mode = bytes[2];
  PsfFont font;
  font.width = 8;
  font.height = bytes[3];
  font.glyphCount = (mode & kPsf1Mode512) ? 512 : 256;
  if (!TakeGlyphs(font, bytes, 4, bytes[3])) return std::nullopt;
  if (!(mode & (kPsf1ModeHasTable | kPsf1ModeHasSequences))) return font;

  // The table follows the glyphs directly: 256 glyphs of 16 bytes put it at 4 + 4096 = 4100.
  std::size_t at = 4 + font.glyphs.size();
  for (std::size_t glyph = 0; glyph < font.glyphCount && at + 1 < bytes.size(); ++glyph) {
    bool inSequence = false;
    while (at + 1 < bytes.size()) {
      const std::uint16_t value = bytes[at] | (bytes[at + 1] << 8);
      at += 2;
      if (value == kPsf1EndGlyph) break;
      // Once a sequence starts, the rest of this glyph's entries belong to sequences, so the flag
      // is cleared only for the next glyph.
      if (value == kPsf1StartSequence)
        inSequence = true;
      else if (!inSequence)
        Claim(font, value, glyph);
    }
  }
  return font;
}

std::optional<PsfFont> ParsePsf2(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kPsf2HeaderSize) return std::nullopt;
  const std::uint32_t headerSize = Le32(bytes, 8);
  const std::uint32_t flags = Le32(bytes, 12);
  const std::uint32_t count = Le32(bytes, 16);
  const std::uint32_t bytesPerGlyph = Le32(bytes, 20);
  const std::uint32_t height = Le32(bytes, 24);
  const std::uint32_t width = Le32(bytes, 28);
  // Checked while still unsigned, before width and height become int. A header longer than 32
  // bytes is accepted, and the glyphs start where it ends.
  if (headerSize < kPsf2HeaderSize || count > kMaxGlyphs || height > kMaxSide || width > kMaxSide)
    return std::nullopt;
  PsfFont font;
  font.width = static_cast<int>(width);
  font.height = static_cast<int>(height);
  font.glyphCount = count;
  if (!TakeGlyphs(font, bytes, headerSize, bytesPerGlyph)) return std::nullopt;
  if (!(flags & kPsf2HasTable)) return font;

  std::size_t at = headerSize + font.glyphs.size();
  for (std::size_t glyph = 0; glyph < font.glyphCount && at < bytes.size(); ++glyph) {
    bool inSequence = false;
    while (at < bytes.size()) {
      // The markers are tested before decoding, since neither 0xFF nor 0xFE can begin a UTF-8
      // character.
      if (bytes[at] == kPsf2EndGlyph) {
        ++at;
        break;
      }
      if (bytes[at] == kPsf2StartSequence) {
        ++at;
        inSequence = true;
        continue;
      }
      const char32_t character = NextUtf8(bytes, at);
      // U+FFFD stands for undecodable bytes here, so it never gets a glyph.
      if (!inSequence && character != 0xFFFD) Claim(font, character, glyph);
    }
  }
  return font;
}

bool StartsWith(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> magic) {
  return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
}

}  // namespace

std::optional<PsfFont> ParsePsfFont(std::span<const std::uint8_t> bytes) {
  if (StartsWith(bytes, kPsf1Magic)) return ParsePsf1(bytes);
  if (StartsWith(bytes, kPsf2Magic)) return ParsePsf2(bytes);
  return std::nullopt;
}

}  // namespace gk
