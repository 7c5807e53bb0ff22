// Changing the current directory and drive, as DOS ChDir does.
#pragma once

#include <string>
#include <string_view>

#include "platform/platform.h"

namespace gk {

// Makes the directory current on its drive and, when the path names a
// drive, makes that drive current too (as DOS ChDir does).
DosError ChangeCurrentDirectory(Platform& platform, std::string_view directory);

// As ChangeCurrentDirectory, but a failure is fatal. A bare drive ("D:")
// enters that drive's root, so that relative names then mean the directory
// the caller named and not whatever directory of the drive was current.
void EnterDirectory(Platform& platform, std::string_view directory);

// The current directory of the current drive with its drive: "C:\GAMES\GK",
// and "C:\" at a root.
std::string CurrentDirectoryPath(Platform& platform);

}  // namespace gk
