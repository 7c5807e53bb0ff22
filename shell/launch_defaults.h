// The default launch options, under the stored settings.
#pragma once

#include "platform/platform.h"

namespace gk {

// Puts the default launch options into the settings record, then lets the
// stored record, when there is one, win over them. The directories, the
// external program's name and the fake multiplayer choice stay as they are.
void ApplyLaunchDefaults(Platform& platform);

}  // namespace gk
