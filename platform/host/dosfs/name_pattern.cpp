// DOS names and search patterns in the form DOS compares them in.
#include "platform/host/dosfs/name_pattern.h"

#include <cstddef>

namespace gk::dosfs {
namespace {

// Names and patterns become fixed arrays of 11 characters, so a match is one comparison position
// by position, with no backtracking over '*'.
void PadPart(std::string_view part, char* out, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    if (i < part.size() && part[i] == '*') {
      for (; i < length; ++i) out[i] = '?';
      return;
    }
    out[i] = i < part.size() ? part[i] : ' ';
  }
}

}  // namespace

PaddedName PadName(std::string_view name) {
  PaddedName padded;
  // Without this case the first dot would split "." and ".." and leave their name part blank.
  const bool isDotEntry = name == "." || name == "..";
  const std::size_t dot = isDotEntry ? std::string_view::npos : name.find('.');
  PadPart(name.substr(0, dot), padded.data(), 8);
  PadPart(dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1),
          padded.data() + 8, 3);
  return padded;
}

bool MatchesPattern(const PaddedName& pattern, const PaddedName& name) {
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '?' && pattern[i] != name[i]) return false;
  }
  return true;
}

}  // namespace gk::dosfs
