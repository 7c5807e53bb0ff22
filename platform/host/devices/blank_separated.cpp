// The words of a DOS command tail, separated by blanks.
#include "platform/host/devices/blank_separated.h"

namespace gk {

std::vector<std::string> SplitOnBlanks(std::string_view text) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (true) {
    at = text.find_first_not_of(" \t", at);
    if (at == std::string_view::npos) return words;
    const std::size_t end = text.find_first_of(" \t", at);
    words.emplace_back(text.substr(at, end - at));
    if (end == std::string_view::npos) return words;
    at = end;
  }
}

}  // namespace gk
