// DOS names and search patterns in the form DOS compares them in.
#pragma once

#include <array>
#include <string_view>

namespace gk::dosfs {

// A name or a search pattern in the form DOS compares them in: 8 name and 3
// extension characters, padded with blanks; in a pattern a '*' is turned
// into '?' to the end of its part. "*" thus means "????????" with a blank
// extension and matches only names without one, as under DOS.
using PaddedName = std::array<char, 11>;

// The name is expected in upper case; "." and ".." keep their dots as name.
// A '*' in a name (a host name may hold one) stays a character.
PaddedName PadName(std::string_view name);
PaddedName PadPattern(std::string_view pattern);

// '?' in the pattern matches any character, the padding blanks included.
bool MatchesPattern(const PaddedName& pattern, const PaddedName& name);

}  // namespace gk::dosfs
