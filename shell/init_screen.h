#pragma once

#include "platform/platform.h"

namespace gk {

// The text screen of a pass: no break check, the 80x25 colour text mode
// (a fresh, cleared screen), white on black.
void InitScreen(Platform& platform);

}  // namespace gk
