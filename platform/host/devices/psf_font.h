// A Linux console font (PSF 1 or 2) with its Unicode table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

namespace gk {

// A Linux console font (PSF version 1 or 2) with its Unicode table.
struct PsfFont {
  int width = 0;
  int height = 0;
  int bytesPerRow = 0;  // a row's pixels, bit 7 of the first byte leftmost
  std::size_t glyphCount = 0;
  std::vector<std::uint8_t> glyphs;  // glyphCount glyphs of height rows
  // The glyph of each Unicode character the table names (the first one
  // where several glyphs claim it); multi-character sequences are left out.
  std::unordered_map<char32_t, std::size_t> glyphOf;

  // The first byte of a pixel row (0 = top) of a glyph.
  const std::uint8_t* Row(std::size_t glyph, int row) const {
    return &glyphs[(glyph * height + row) * bytesPerRow];
  }
};

// Parses the bytes of an uncompressed PSF file; nothing when they are not one
// (bad magic, a header that does not fit, glyphs past the end).
std::optional<PsfFont> ParsePsfFont(std::span<const std::uint8_t> bytes);

}  // namespace gk
