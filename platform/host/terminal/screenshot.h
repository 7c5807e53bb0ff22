// F12 in graphics mode: the 640x480 picture as a PNG file beside the previewed map.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/dos_files.h"
#include "platform/host/terminal/dos_keys.h"

namespace gk {

// The framebuffer as a 16-colour indexed PNG, each index in the colour the
// DAC gives it, exactly 640x480.
std::vector<std::uint8_t> EncodeScreenshotPng(const Framebuffer& framebuffer, const Dac& dac);

// Writes the picture into the display's picture directory (the current
// directory when it names none) as SHOT0001.PNG, or the
// first of the numbered names up to SHOT9999.PNG that is free (no map
// pattern matches them). Returns the name; none when every name is taken
// or the file could not be written, and then no file is left behind.
std::optional<std::string> SaveScreenshot(const Display& display, DosFiles& files);

// The host's own key: F12 in graphics mode saves the picture and is taken
// (true), whether the file could be written or not; every other key is
// left to the program.
bool TakeScreenshotKey(const DosKey& key, const Display& display, DosFiles& files);

}  // namespace gk
