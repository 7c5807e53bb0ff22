#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace gk {

// Waits the whole time, as a DOS delay does. A platform delay ends early when
// a key arrives (so that polling loops react at once); the screens' fixed
// waits (sounds, alerts, messages) last their full time all the same, and a
// key pressed meanwhile waits for whoever reads next.
void Pause(Platform& platform, std::uint32_t milliseconds);

}  // namespace gk
