// Texts of a fixed capacity: assigning cuts, never overflows.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace gk {

// A text of at most N characters (code page 437), laid out as the record
// files store it: one length byte, then N character bytes. Assigning a longer
// text keeps its first N characters; the bytes behind the text keep what they
// held before, as the stored records expect.
template <std::size_t N>
struct Text {
  static_assert(N >= 1 && N <= 255);

  std::uint8_t length = 0;
  std::array<char, N> chars{};

  Text() = default;
  Text(std::string_view text) { Assign(text); }    // NOLINT: texts convert freely
  Text(const std::string& text) { Assign(text); }  // NOLINT
  Text(const char* text) { Assign(text); }         // NOLINT
  // Assignment writes the length and the new characters only.
  Text& operator=(std::string_view text) {
    Assign(text);
    return *this;
  }
  Text& operator=(const std::string& text) { return *this = std::string_view(text); }
  Text& operator=(const char* text) { return *this = std::string_view(text); }

  void Assign(std::string_view text) {
    length = static_cast<std::uint8_t>(std::min(text.size(), N));
    std::memcpy(chars.data(), text.data(), length);
  }
  // A length byte beyond the maximum (a damaged file) counts as the maximum.
  std::size_t Length() const { return std::min<std::size_t>(length, N); }
  bool Empty() const { return Length() == 0; }
  std::string_view View() const { return {chars.data(), Length()}; }
  operator std::string_view() const { return View(); }  // NOLINT
  std::string Str() const { return std::string(View()); }

  friend bool operator==(const Text& a, std::string_view b) { return a.View() == b; }
};

}  // namespace gk
