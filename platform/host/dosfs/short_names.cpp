// DOS upper case and the short-name rules for host names.
#include "platform/host/dosfs/short_names.h"

#include <algorithm>

namespace gk::dosfs {

// These helpers work on the text of single names without touching the disk: upper-casing, cutting
// to 8.3 length, and checking the characters of a new name.
char UpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string UpperAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = UpperAscii(c);
  return upper;
}

std::optional<std::string> CutToShortName(std::string_view component) {
  constexpr std::size_t kNameLength = 8;
  constexpr std::size_t kExtensionLength = 3;
  const std::size_t dot = component.find('.');
  if (dot == std::string_view::npos) return std::string(component.substr(0, kNameLength));
  const std::string_view extension = component.substr(dot + 1);
  if (extension.find('.') != std::string_view::npos) return std::nullopt;
  // Each part is cut on its own: "LONGFILENAME.TEXT" becomes "LONGFILE.TEX", while "GAMES."
  // becomes "GAMES".
  std::string cut(component.substr(0, std::min(dot, kNameLength)));
  if (!extension.empty()) {
    cut += '.';
    cut += extension.substr(0, kExtensionLength);
  }
  return cut;
}

// Length and a second dot are not checked here; CutToShortName deals with those.
bool IsAllowedNewName(std::string_view name) {
  constexpr std::string_view kForbidden = "\"*+,/:;<=>?[\\]|";
  if (name.empty() || name.front() == '.') return false;
  for (const char c : name) {
    // Where char is signed, bytes from 0x80 up would be negative and count as control characters
    // without the cast.
    if (static_cast<unsigned char>(c) < 0x20) return false;
    if (kForbidden.find(c) != std::string_view::npos) return false;
  }
  return true;
}

}  // namespace gk::dosfs
