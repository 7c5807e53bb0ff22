// Small text helpers of the screens: comparison, padding, numbers, case.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace gk {

// Equal lengths and equal characters once a-z are upper-cased.
bool SameText(std::string_view a, std::string_view b);
// The text cut or padded with spaces on the right to exactly `width`.
std::string PadToWidth(std::string_view text, int width);
// The shortest decimal text, minus sign first for negative numbers.
std::string IntToText(std::int16_t n);
// The value of a decimal text (digits, a minus sign first if negative); 0 for
// a text that is no number of the 16-bit range.
std::int16_t TextToInt(std::string_view text);
// a-z turned into A-Z; every other character unchanged.
std::string UpperCase(std::string_view text);

}  // namespace gk
