// The executable a command word names, found as a shell would without one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gk {

// The executable a command word names, as an absolute path: the word itself
// when it holds a slash, otherwise the first match in the directories of
// PATH. Nothing when there is no such executable file.
std::optional<std::string> FindExecutable(std::string_view command);

}  // namespace gk
