/*
 * Checks the text helpers against tables of inputs and expected results, with no platform or
 * screen involved. The cases concentrate on the limits: bytes that are not plain letters, widths
 * shorter than the text, and the ends of the 16-bit range.
 */
#include "textui/text_helpers.h"

#include <gtest/gtest.h>

#include <tuple>

namespace gk {
namespace {

TEST(SameText, IgnoresTheCaseOfAToZOnly) {
  // '[' and '{' differ by the same bit as a letter's two cases, so a comparison that merely
  // ignored that bit would wrongly match "a[" with "A{".
  const std::tuple<std::string, std::string, bool> cases[] = {
      {"arena.map", "ARENA.MAP", true},
      {"MiXed.Map", "mixed.mAP", true},
      {"ARENA.MAP", "ARENA.MAP", true},
      {"", "", true},
      {"arena", "arena.map", false},
      {"abc", "abd", false},
      {"\x82", "\x90", false},  // accented letters are not folded
      {"a[", "A{", false},
      {"C:\\MAPS\\E1L1.MAP", "c:\\maps\\e1l1.map", true},
  };
  for (const auto& [a, b, same] : cases) {
    EXPECT_EQ(SameText(a, b), same) << a << " / " << b;
    EXPECT_EQ(SameText(b, a), same) << b << " / " << a;
  }
}

TEST(PadToWidth, PadsOrCutsToExactlyTheWidth) {
  const std::tuple<std::string, int, std::string> cases[] = {
      {"ARENA.MAP", 13, "ARENA.MAP    "},
      {"SIXTEEN_CHARS_XX", 13, "SIXTEEN_CHARS"},
      {"exact", 5, "exact"},
      {"", 3, "   "},
      {"anything", 0, ""},
  };
  for (const auto& [text, width, padded] : cases) {
    EXPECT_EQ(PadToWidth(text, width), padded) << text << " to " << width;
  }
}

TEST(IntToText, GivesTheShortestDecimalText) {
  // -32768 has no positive counterpart in 16 bits, so negating it in that type before converting
  // would fail.
  const std::tuple<std::int16_t, std::string> cases[] = {
      {0, "0"}, {7, "7"}, {-1, "-1"}, {32767, "32767"}, {-32768, "-32768"}, {21845, "21845"}};
  for (const auto& [n, text] : cases) EXPECT_EQ(IntToText(n), text);
}

TEST(TextToInt, ReadsDecimalTextsOfTheSixteenBitRange) {
  // Text that is not wholly a number in range gives 0, so a caller cannot tell it from "0"; 32768
  // does not wrap to -32768.
  const std::tuple<std::string, std::int16_t> cases[] = {
      {"8", 8}, {"0", 0},   {"-32768", -32768}, {"32767", 32767}, {"007", 7}, {"32768", 0},
      {"", 0},  {"12a", 0}, {"abc", 0},         {" 5", 0},        {"-", 0},
  };
  for (const auto& [text, n] : cases) EXPECT_EQ(TextToInt(text), n) << '"' << text << '"';
  for (int n : {-32768, -1, 0, 1, 4660, 32767}) {
    EXPECT_EQ(TextToInt(IntToText(static_cast<std::int16_t>(n))), n);
  }
}

TEST(UpperCase, ChangesOnlyAToZ) {
  EXPECT_EQ(UpperCase("e1l1.map"), "E1L1.MAP");
  EXPECT_EQ(UpperCase("a1_{z}~"), "A1_{Z}~");
  EXPECT_EQ(UpperCase("\x82\x81\xff"), "\x82\x81\xff");
  EXPECT_EQ(UpperCase(""), "");
}

}  // namespace
}  // namespace gk
