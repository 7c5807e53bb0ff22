// The state of the run besides the settings record.
#pragma once

#include "platform/platform.h"
#include "textui/bounded_text.h"

namespace gk {

// The state of the run besides the settings record. It lives for the whole
// process and survives every restart of the main loop.

// The directory of the Mapper's own executable, without a trailing
// backslash; DAVERAVE.INI and DAVERAVE.DSC live there.
inline Text<67> MapperDirectory;
// The current map directory with exactly one trailing backslash, as the
// usermap browser shows it.
inline Text<67> BrowseDirectory;
// The next drawing of the main screen fades in from black.
inline bool FadeInPending = false;
// The title of the chosen stock level, or "none"; memory only.
inline Text<20> WarpTitle;
// No pass of the main loop has checked the settings yet: the record in
// memory holds nothing of its own.
inline bool FirstPass = true;

// Makes MapDirectory current (fatal on failure) and sets BrowseDirectory.
void EnterMapDirectory(Platform& platform);

// Puts the settings record and this state back as a fresh process has them.
void ResetSettingsState();

}  // namespace gk
