// The words of a DOS command tail, separated by blanks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace gk {

// The words of a text separated by blanks (spaces and tabs), as a DOS
// program sees the words of its command tail. Nothing is quoted or expanded.
std::vector<std::string> SplitOnBlanks(std::string_view text);

}  // namespace gk
