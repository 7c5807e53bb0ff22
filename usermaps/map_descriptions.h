// The map descriptions file DAVERAVE.DSC: a map's one-line description and its size in kilobytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace gk {

// MapperDirectory + "\daverave.dsc", cut to 79 characters.
std::string DescriptionFileName();

// The value of the last line holding "[" + name + "]": the separating space
// and the description, without trailing spaces. Empty when the file is
// missing or cannot be read, or no line holds the key. This and
// SetMapDescription first put a missing file back from its daverave.666,
// which a cut-off rewrite leaves.
std::string MapDescription(Platform& platform, std::string_view mapName);

// Drops the index of the descriptions file that MapDescription keeps, as a
// fresh process has none.
void ForgetDescriptionIndex();

// Whether a description can be stored. An existing descriptions file that
// the user may not read, or may read but not change (a read-only attribute,
// host permissions), would end the Mapper at the rewrite.
enum class DescriptionsAccess { Changeable, Unreadable, ReadOnly };
DescriptionsAccess CheckDescriptionsAccess(Platform& platform);

// An empty description removes every line holding the map's key; any other
// replaces them with one new line "[NAME] description" at the end.
void SetMapDescription(Platform& platform, std::string_view mapName, std::string_view description);

// Rewrites the file through NAME.666 without the lines whose first 255
// characters hold the text (none when it is empty) and, unless it is empty,
// with the new line and CR LF at the end of the text: before a byte 1Ah that
// ends the text, and behind a line end of its own when the last line had
// none. Every other byte passes through unchanged; with no new line an
// empty file becomes one empty line. The temporary file reaches the disk
// before it replaces the file, so a kill at any moment leaves the old lines
// or the new ones. A read-only file is made writable first; every failure
// is fatal, and one while the file is still whole removes the temporary file.
void ReplaceLinesWith(Platform& platform, std::string_view path, std::string_view text,
                      std::string_view newLine);

// The size in whole kilobytes, at least 1. A file that cannot be opened
// (not readable for the user) is measured by its directory entry; one that
// is gone (removed while the browser lists it) measures 0.
std::uint16_t MapSizeKb(Platform& platform, std::string_view path);

}  // namespace gk
