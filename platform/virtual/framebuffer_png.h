// The 640x480 picture as a PNG file, for looking at a test's graphics.
#pragma once

#include <filesystem>

#include "platform/display.h"

namespace gk {

// Writes the 640x480 picture as an RGB PNG, each colour index shown in the
// DAC colour the 16-colour modes give it. False when the file cannot be made.
bool WriteFramebufferPng(const Framebuffer& frame, const Dac& dac,
                         const std::filesystem::path& file);

}  // namespace gk
