// COMMIT.DAT, the network driver's file in the game directory.
#pragma once

#include "platform/platform.h"

namespace gk {

// Writes COMMIT.DAT with its default lines when it does not exist; an
// existing file is never touched. Failures are fatal and remove the partial
// file.
void EnsureCommitFile(Platform& platform);

}  // namespace gk
