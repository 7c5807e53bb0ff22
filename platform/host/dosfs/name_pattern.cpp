// DOS names and search patterns in the form DOS compares them in.
#include "platform/host/dosfs/name_pattern.h"

#include <cstddef>

namespace gk::dosfs {
namespace {

// A '*' of a pattern fills the rest of its part with '?'; in a name (a host
// name may hold one) it is a character like any other.
void PadPart(std::string_view part, char* out, std::size_t length, bool isPattern) {
  for (std::size_t i = 0; i < length; ++i) {
    if (isPattern && i < part.size() && part[i] == '*') {
      for (; i < length; ++i) out[i] = '?';
      return;
    }
    out[i] = i < part.size() ? part[i] : ' ';
  }
}

PaddedName Pad(std::string_view name, bool isPattern) {
  PaddedName padded;
  const bool isDotEntry = name == "." || name == "..";
  const std::size_t dot = isDotEntry ? std::string_view::npos : name.find('.');
  PadPart(name.substr(0, dot), padded.data(), 8, isPattern);
  PadPart(dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1),
          padded.data() + 8, 3, isPattern);
  return padded;
}

}  // namespace

PaddedName PadName(std::string_view name) {
  return Pad(name, false);
}

PaddedName PadPattern(std::string_view pattern) {
  return Pad(pattern, true);
}

bool MatchesPattern(const PaddedName& pattern, const PaddedName& name) {
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '?' && pattern[i] != name[i]) return false;
  }
  return true;
}

}  // namespace gk::dosfs
