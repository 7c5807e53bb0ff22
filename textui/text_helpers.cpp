// Small text helpers of the screens.
#include "textui/text_helpers.h"

#include <charconv>

namespace gk {

namespace {
// Plain range arithmetic instead of std::toupper, so the result does not depend on the locale and
// bytes above 127 stay as they are.
char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
}  // namespace

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Upper(a[i]) != Upper(b[i])) return false;
  }
  return true;
}

std::string PadToWidth(std::string_view text, int width) {
  // Caught before the casts below, where -1 would become an enormous length.
  if (width <= 0) return {};
  std::string padded(text.substr(0, static_cast<std::size_t>(width)));
  padded.resize(static_cast<std::size_t>(width), ' ');
  return padded;
}

std::string IntToText(std::int16_t n) {
  return std::to_string(n);
}

std::int16_t TextToInt(std::string_view text) {
  std::int16_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // The whole text must be consumed: "12a", " 12", "+12", an empty text and the out-of-range
  // "40000" all give 0.
  if (error != std::errc() || stop != end) return 0;
  return value;
}

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = Upper(c);
  return upper;
}

}  // namespace gk
