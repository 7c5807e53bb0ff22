// DOS upper case and the short-name rules for host names.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gk::dosfs {

// Upper case as DOS file names know it: ASCII letters only, every other
// byte (code page 437 or UTF-8 from the host) stays as it is.
char UpperAscii(char c);
std::string UpperAscii(std::string_view text);

// A path component as DOS takes it from a program: the name part cut to 8
// characters, the extension to 3, a trailing dot dropped; case is kept.
// No value when the component holds a second dot, which DOS refuses.
std::optional<std::string> CutToShortName(std::string_view component);

// True when DOS allows the name for a new file or directory: a name part of
// at least one character, no control characters and none of "*+,/:;<=>?[\]|.
bool IsAllowedNewName(std::string_view name);

}  // namespace gk::dosfs
