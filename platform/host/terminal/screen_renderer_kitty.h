// The graphics picture as an image of the kitty graphics protocol.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/host/terminal/screen_renderer_scaled_picture.h"
#include "platform/host/terminal/terminal_colours.h"

namespace gk {

// The picture as one image of the kitty graphics protocol at the cursor:
// id 1, sent as an indexed PNG (f=100) with the 16 colours as its palette,
// in base64 chunks of at most 4096 bytes (m=1 while more follow, m=0 on the
// last), placed pixel for pixel without moving the cursor (C=1), with the
// terminal's answers turned off (q=2). It replaces an earlier image of the
// same id.
std::string KittyImage(const ScaledPicture& picture, const std::array<Rgb, 16>& colours);

// Deletes that image and frees its data.
inline constexpr std::string_view kKittyDeleteImage = "\x1b_Ga=d,d=I,i=1,q=2\x1b\\";

// The largest base64 payload of one chunk.
inline constexpr std::size_t kKittyChunkBytes = 4096;

}  // namespace gk
