#include "platform/host/terminal/cp437.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace gk {
namespace {

// The printable codes as the C library's own IBM437 converter knows them.
char32_t LibcCp437(std::uint8_t code) {
  // The byte order is part of the name, so that iconv writes no byte order mark, which would take
  // the place of the character in the four output bytes.
  iconv_t converter = iconv_open("UTF-32LE", "IBM437");
  if (converter == reinterpret_cast<iconv_t>(-1)) return 0;
  char in = static_cast<char>(code);
  unsigned char out[4] = {};
  char* inPointer = &in;
  char* outPointer = reinterpret_cast<char*>(out);
  std::size_t inLeft = 1, outLeft = 4;
  const std::size_t done = iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft);
  iconv_close(converter);
  // Returning 0 can stand for failure, since no printable code maps to U+0000.
  if (done == static_cast<std::size_t>(-1)) return 0;
  // Puts the character together from its lowest byte up: code 130 arrives as E9 00 00 00 and gives
  // U+00E9.
  return char32_t{out[0]} | char32_t{out[1]} << 8 | char32_t{out[2]} << 16 | char32_t{out[3]} << 24;
}

TEST(Cp437, PrintableCodesMatchTheCodePage) {
  for (int code = 32; code < 256; ++code) {
    // The converter gives the control character DEL here, while the screen shows a house, which
    // the next test checks.
    if (code == 127) continue;
    const char32_t expected = LibcCp437(static_cast<std::uint8_t>(code));
    if (expected == 0) GTEST_SKIP() << "the C library has no IBM437 converter";
    EXPECT_EQ(Cp437ToUnicode(static_cast<std::uint8_t>(code)), expected) << "code " << code;
  }
}

TEST(Cp437, ControlCodesShowTheirPcSymbols) {
  const std::u32string symbols = U"☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";
  EXPECT_EQ(Cp437ToUnicode(0), U' ');
  for (int code = 1; code < 32; ++code) {
    EXPECT_EQ(Cp437ToUnicode(static_cast<std::uint8_t>(code)), symbols[code - 1]) << code;
  }
  EXPECT_EQ(Cp437ToUnicode(127), U'⌂');
}

TEST(Cp437, Utf8FormsAreWellFormedAndNeverControls) {
  for (int code = 0; code < 256; ++code) {
    const std::string_view bytes = Cp437ToUtf8(static_cast<std::uint8_t>(code));
    std::string expected;
    AppendUtf8(Cp437ToUnicode(static_cast<std::uint8_t>(code)), expected);
    EXPECT_EQ(bytes, expected) << code;
    const auto first = static_cast<unsigned char>(bytes[0]);
    EXPECT_FALSE(first < 0x20 || first == 0x7F) << code;
    // A C1 control would be C2 80 to C2 9F.
    EXPECT_FALSE(first == 0xC2 && static_cast<unsigned char>(bytes[1]) < 0xA0) << code;
  }
}

TEST(Cp437, Utf8EncodingOfEachLength) {
  struct Case {
    char32_t character;
    std::string bytes;
  };
  const Case cases[] = {
      {U'A', "A"},
      {U'é', "\xC3\xA9"},
      {U'░', "\xE2\x96\x91"},
      {U'\U0001F600', "\xF0\x9F\x98\x80"},
      {char32_t{0xD800}, "\xEF\xBF\xBD"},    // a lone surrogate becomes U+FFFD
      {char32_t{0x110000}, "\xEF\xBF\xBD"},  // beyond Unicode too
  };
  for (const Case& c : cases) {
    std::string out;
    AppendUtf8(c.character, out);
    EXPECT_EQ(out, c.bytes) << static_cast<unsigned>(c.character);
  }
}

TEST(Cp437, TypedCharacters) {
  struct Case {
    char32_t typed;
    // -1 means that no code can be typed for the character. ☺ has code 1 on the screen, but as a
    // key 1 is Ctrl-A.
    int code;
  };
  const Case cases[] = {
      {U'a', 'a'}, {U'\r', 13}, {U'\x1b', 27},       {U'é', 130}, {U'Ç', 128},
      {U'ß', 225}, {U'β', 225}, {U'µ', 230},         {U'μ', 230}, {U'Ω', 234},
      {U'£', 156}, {U'░', 176}, {U'\u00A0', 255},    {U'²', 253}, {U'€', -1},
      {U'☺', -1},  {U'⌂', -1},  {U'\U0001F600', -1}, {U'ą', -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UnicodeToCp437(c.typed), c.code) << static_cast<unsigned>(c.typed);
  }
}

// Host names shown as typed characters would be: '?' for what code page 437
// has no form for, for controls and for each byte that is not UTF-8.
TEST(Cp437, HostNamesInCodePage437) {
  EXPECT_EQ(Utf8ToCp437("The Long Hall"), "The Long Hall");
  EXPECT_EQ(Utf8ToCp437("Caf\xC3\xA9 \xC3\x9F"), "Caf\x82 \xE1");
  EXPECT_EQ(Utf8ToCp437("\xE2\x82\xAC"
                        "5 \xF0\x9F\x98\x80"),
            "?5 ?");
  EXPECT_EQ(Utf8ToCp437("tab\there\x7F"), "tab?here?");
  EXPECT_EQ(Utf8ToCp437("bad\xE9 \xC3"), "bad? ?") << "Latin-1 and a cut sequence";
}

// A typed path finds the host's name: typed text and host names convert into
// each other.
TEST(Cp437, TypedTextAsHostNames) {
  EXPECT_EQ(Cp437TextToUtf8("~/Caf\x82 \xE1"), "~/Caf\xC3\xA9 \xC3\x9F");
  std::string upperHalf;
  for (int code = 128; code < 256; ++code) upperHalf.push_back(static_cast<char>(code));
  EXPECT_EQ(Utf8ToCp437(Cp437TextToUtf8(upperHalf)), upperHalf);
}

TEST(Cp437, UpperHalfRoundTrips) {
  for (int code = 128; code < 256; ++code) {
    // Accepting β for ß and μ for µ must not disturb this: each code's own character has to lead
    // back to it.
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<std::uint8_t>(code))), code);
  }
}

TEST(Cp437, WidthDisputedGlyphs) {
  // Emoji candidates and East Asian ambiguous glyphs are disputed; ASCII,
  // the blank and letters such as Ç are not.
  for (int code : {1, 3, 16, 19, 130, 177, 196, 205, 219, 225}) {
    EXPECT_FALSE(Cp437WidthAgreed(static_cast<std::uint8_t>(code))) << code;
  }
  for (int code : {0, 32, 65, 126, 127, 128, 176}) {
    EXPECT_TRUE(Cp437WidthAgreed(static_cast<std::uint8_t>(code))) << code;
  }
}

}  // namespace
}  // namespace gk
