/*
 * Builds small console fonts in memory, writes them plain or gzipped, and checks which glyph
 * PsfFontRom puts at each code page 437 code. The built glyphs carry their own number, so a test
 * can tell which one reached a code. Loads that fail must return false, leave a message and blank
 * the font. One further test reads the console font installed on the system, where there is one.
 */
#include "platform/host/devices/psf_font_rom.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/host/terminal/cp437.h"
#include "platform/virtual/temporary_directory.h"

namespace gk {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Glyph = std::array<std::uint8_t, 8>;

// A font holds eight bytes per code, one for each row, so 'A' (65) starts at byte 520.
Glyph GlyphOf(const Font8x8& font, int code) {
  Glyph glyph;
  std::copy_n(font.begin() + code * 8, 8, glyph.begin());
  return glyph;
}

bool Blank(const Font8x8& font, int code) {
  return GlyphOf(font, code) == Glyph{};
}

// A glyph that tells glyphs apart: its number in the first row.
Glyph Numbered(std::uint8_t number) {
  // The fixed rows are not zero, so that even glyph 0 differs from a blank one.
  return {number, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0xFF};
}

void AppendUtf8Text(Bytes& out, char32_t c) {
  std::string text;
  AppendUtf8(c, text);
  out.insert(out.end(), text.begin(), text.end());
}

// One glyph's entry of a Unicode table: single characters, then sequences.
struct TableEntry {
  std::vector<char32_t> characters;
  // Empty by default, so that a test can give the characters alone.
  std::vector<std::vector<char32_t>> sequences = {};
};

// Writes a four-byte header, 256 glyphs of the given height, then the Unicode table. The third
// header byte announces the table. Heights above 8 repeat the eight rows, and height 0 writes no
// glyph data at all. With height 8 and one character in the table that makes 4 + 2048 + 514 = 2566
// bytes.
Bytes Psf1(const std::vector<TableEntry>& table, std::uint8_t height = 8) {
  Bytes bytes = {0x36, 0x04, 0x02, height};
  for (int glyph = 0; glyph < 256; ++glyph) {
    const Glyph rows = Numbered(static_cast<std::uint8_t>(glyph));
    for (int row = 0; row < height; ++row) bytes.push_back(rows[row % 8]);
  }
  // Appends a 16-bit value, low byte first.
  auto word = [&](std::uint16_t value) {
    bytes.push_back(value & 0xFF);
    bytes.push_back(value >> 8);
  };
  // Glyphs beyond the given table still get their end mark, because the reader finds a glyph's
  // entry by counting these marks.
  for (std::size_t glyph = 0; glyph < 256; ++glyph) {
    if (glyph < table.size()) {
      // Table entries are 16 bits wide here, so characters above U+FFFF would lose their upper
      // bits.
      for (char32_t c : table[glyph].characters) word(static_cast<std::uint16_t>(c));
      for (const auto& sequence : table[glyph].sequences) {
        word(0xFFFE);
        for (char32_t c : sequence) word(static_cast<std::uint16_t>(c));
      }
    }
    word(0xFFFF);
  }
  return bytes;
}

// Unlike Psf1, holds just as many glyphs as the table has entries.
Bytes Psf2(const std::vector<TableEntry>& table) {
  const std::uint32_t count = static_cast<std::uint32_t>(table.size());
  Bytes bytes = {0x72, 0xB5, 0x4A, 0x86};
  auto dword = [&](std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back((value >> shift) & 0xFF);
  };
  // After the four magic bytes these seven values complete the 32-byte header whose size is the
  // second of them. The 1 announces the Unicode table, and the last three are bytes per glyph,
  // height and width.
  for (std::uint32_t value : {0u, 32u, 1u, count, 8u, 8u, 8u}) dword(value);
  for (std::uint32_t glyph = 0; glyph < count; ++glyph) {
    const Glyph rows = Numbered(static_cast<std::uint8_t>(glyph));
    bytes.insert(bytes.end(), rows.begin(), rows.end());
  }
  for (const TableEntry& entry : table) {
    for (char32_t c : entry.characters) AppendUtf8Text(bytes, c);
    for (const auto& sequence : entry.sequences) {
      // The marks FEh and FFh do not occur in UTF-8, so they cannot be mistaken for part of a
      // character.
      bytes.push_back(0xFE);
      for (char32_t c : sequence) AppendUtf8Text(bytes, c);
    }
    bytes.push_back(0xFF);
  }
  return bytes;
}

class PsfFontRomTest : public ::testing::Test {
 protected:
  std::string WritePlain(const Bytes& bytes) {
    const fs::path path = directory_.Path() / "font.psf";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
  }
  std::string WriteGzip(const Bytes& bytes) {
    const fs::path path = directory_.Path() / "font.psf.gz";
    gzFile file = gzopen(path.c_str(), "wb");
    gzwrite(file, bytes.data(), static_cast<unsigned>(bytes.size()));
    // Closing writes out what zlib still buffers; until then the file is incomplete.
    gzclose(file);
    return path;
  }

  // Loads a font file; the font is prefilled so that a blank result shows.
  bool Load(const std::string& path) {
    font_.fill(0xAA);
    PsfFontRom rom(&Cp437ToUnicode, path);
    return rom.Load8x8(font_, problem_);
  }

  TemporaryDirectory directory_;
  Font8x8 font_{};
  std::string problem_;
};

TEST_F(PsfFontRomTest, DebianConsoleFontGivesTheCodePageGlyphs) {
  if (!fs::exists(PsfFontRom::kDefaultPath))
    GTEST_SKIP() << PsfFontRom::kDefaultPath << " missing (Debian package console-setup-linux)";
  PsfFontRom rom(&Cp437ToUnicode);
  ASSERT_TRUE(rom.Load8x8(font_, problem_)) << problem_;

  EXPECT_EQ(GlyphOf(font_, 'A'), (Glyph{0x38, 0x6C, 0xC6, 0xFE, 0xC6, 0xC6, 0xC6, 0x00}));
  EXPECT_EQ(GlyphOf(font_, 0x01), (Glyph{0x7E, 0x81, 0xA5, 0x81, 0xBD, 0x99, 0x81, 0x7E}));
  EXPECT_EQ(GlyphOf(font_, 0xC4), (Glyph{0, 0, 0, 0, 0xFF, 0, 0, 0}));
  EXPECT_EQ(GlyphOf(font_, 0xDB), (Glyph{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  for (int code = 33; code < 127; ++code) EXPECT_FALSE(Blank(font_, code)) << code;

  // Blank: the blanks of the code page (0, space, no-break space) and the
  // seven characters the console font lacks (► ◄ ₧ ⌐ ∞ ∩ ≡).
  std::set<int> blank;
  // Comparing the whole set catches both a glyph that is missing and one that appears where a
  // blank belongs.
  for (int code = 0; code < 256; ++code)
    if (Blank(font_, code)) blank.insert(code);
  EXPECT_EQ(blank, (std::set<int>{0, 16, 17, 32, 158, 169, 236, 239, 240, 255}));
}

TEST_F(PsfFontRomTest, MissingFileIsReportedAndTheFontBlank) {
  const std::string path = directory_.Path() / "absent.psf.gz";
  EXPECT_FALSE(Load(path));
  EXPECT_EQ(problem_, "8x8 font not found: " + path + " (Debian package console-setup-linux)");
  EXPECT_EQ(font_, Font8x8{});
}

struct DamagedCase {
  const char* what;
  Bytes bytes;
  bool gzip;
};

void PrintTo(const DamagedCase& c, std::ostream* out) {
  *out << c.what;
}

class DamagedFont : public PsfFontRomTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedFont, IsRefusedWithAMessageAndTheFontBlank) {
  const DamagedCase& damaged = GetParam();
  // The flag tells whether to compress on writing. The cut gzip stream has it off, because its
  // bytes are packed already.
  const std::string path = damaged.gzip ? WriteGzip(damaged.bytes) : WritePlain(damaged.bytes);
  EXPECT_FALSE(Load(path));
  EXPECT_EQ(problem_, "8x8 font damaged or not an 8x8 console font: " + path);
  EXPECT_EQ(font_, Font8x8{});
}

// Meant for lengths below the current size; a greater one would pad with zeros.
Bytes Cut(Bytes bytes, std::size_t length) {
  bytes.resize(length);
  return bytes;
}

// Clears the header's table flag but leaves the table bytes in place, so the header alone makes
// the font unusable.
Bytes WithoutTable(Bytes bytes) {
  bytes[2] = 0x00;
  return bytes;
}

// A gzip stream that breaks off in the middle.
Bytes TruncatedGzip() {
  const Bytes font = Psf1({{{U'A'}}});
  // compressBound reckons with the zlib wrapper; the extra 32 bytes leave room for the larger gzip
  // one, so that a single deflate call can finish.
  Bytes packed(compressBound(static_cast<uLong>(font.size())) + 32);
  z_stream stream{};
  // Adding 16 to the window bits of 15 asks for a gzip wrapper instead of a zlib one.
  deflateInit2(&stream, 9, Z_DEFLATED, 16 + 15, 8, Z_DEFAULT_STRATEGY);
  stream.next_in = const_cast<Bytef*>(font.data());
  stream.avail_in = static_cast<uInt>(font.size());
  stream.next_out = packed.data();
  stream.avail_out = static_cast<uInt>(packed.size());
  deflate(&stream, Z_FINISH);
  // total_out is the length really written, not the buffer's size, so a third of it ends inside
  // the stream.
  packed.resize(stream.total_out / 3);
  deflateEnd(&stream);
  return packed;
}

// The cuts fall in different parts of a font: 1000 of 2566 bytes ends among the PSF1 glyphs, 20
// ends inside the 32-byte PSF2 header, and 36 ends four bytes into the first PSF2 glyph.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedFont,
    ::testing::Values(DamagedCase{"empty", {}, false},
                      DamagedCase{"text", {'h', 'e', 'l', 'l', 'o'}, false},
                      DamagedCase{"psf1 header only", {0x36, 0x04, 0x02, 0x08}, false},
                      DamagedCase{"psf1 glyphs cut", Cut(Psf1({{{U'A'}}}), 1000), true},
                      DamagedCase{"psf1 8x16", Psf1({{{U'A'}}}, 16), true},
                      DamagedCase{"psf1 no table", WithoutTable(Psf1({{{U'A'}}})), true},
                      DamagedCase{"psf1 height 0", Psf1({{{U'A'}}}, 0), false},
                      DamagedCase{"psf2 header cut", Cut(Psf2({{{U'A'}}}), 20), false},
                      DamagedCase{"psf2 glyphs cut", Cut(Psf2({{{U'A'}}, {{U'B'}}}), 36), false},
                      DamagedCase{"gzip cut", TruncatedGzip(), false}),
    [](const ::testing::TestParamInfo<DamagedCase>& info) {
      std::string name = info.param.what;
      // Test names may not hold spaces, so "psf1 8x16" becomes psf1_8x16. The cast is needed
      // because isalnum is undefined for negative char values.
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

// The Unicode table decides: the first glyph that claims a character wins,
// sequences claim nothing, characters beyond ASCII reach their code page
// code, and codes no glyph claims stay blank.
TEST_F(PsfFontRomTest, UnicodeTableMapsTheCodePage) {
  const std::vector<TableEntry> table = {
      {{U'A', U'\u00C4'}, {}},        // glyph 0: A and Ä (code 8Eh)
      {{U'A', U'B'}, {}},             // glyph 1: A again, B
      {{}, {{U'C', U'\u0301'}}},      // glyph 2: only the sequence C + acute
      {{U'\u2500'}, {}},              // glyph 3: ─ (code C4h)
      {{U'\u263A'}, {{U'D', U'E'}}},  // glyph 4: ☺ (code 1), a sequence
  };
  // Both formats get the same table and must give the same font.
  for (bool psf2 : {false, true}) {
    SCOPED_TRACE(psf2 ? "PSF2" : "PSF1");
    ASSERT_TRUE(Load(WriteGzip(psf2 ? Psf2(table) : Psf1(table)))) << problem_;
    EXPECT_EQ(GlyphOf(font_, 'A'), Numbered(0));
    // Ä is U+00C4 but has code 8Eh, while code C4h belongs to ─. Taking the character number for
    // the code would fail here and at C4h.
    EXPECT_EQ(GlyphOf(font_, 0x8E), Numbered(0));
    EXPECT_EQ(GlyphOf(font_, 'B'), Numbered(1));
    EXPECT_TRUE(Blank(font_, 'C'));
    EXPECT_TRUE(Blank(font_, 'D'));
    EXPECT_EQ(GlyphOf(font_, 0xC4), Numbered(3));
    EXPECT_EQ(GlyphOf(font_, 0x01), Numbered(4));
    EXPECT_TRUE(Blank(font_, 'Z'));
  }
}

TEST_F(PsfFontRomTest, UncompressedFileIsReadToo) {
  ASSERT_TRUE(Load(WritePlain(Psf1({{{U'A'}}})))) << problem_;
  EXPECT_EQ(GlyphOf(font_, 'A'), Numbered(0));
}

}  // namespace
}  // namespace gk
