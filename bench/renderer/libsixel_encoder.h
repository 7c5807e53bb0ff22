// libsixel's encoder as the reference for the Mapper's sixel pictures.
#pragma once

#include <sixel.h>

#include <array>
#include <string>
#include <vector>

#include "platform/host/terminal/terminal_colours.h"

namespace gk::bench {

// Runs libsixel over a picture of palette indices and collects its output in a string. The
// constructor sets up an output object whose write callback appends to the encoder's own string,
// and a dither object that carries the fixed palette. Encode then empties the string and runs both
// over the pixels, so one object can serve many pictures that share the same colours.
inline int AppendSixel(char* data, int size, void* priv) {
  static_cast<std::string*>(priv)->append(data, static_cast<std::size_t>(size));
  return size;
}

// libsixel's encoder on the indexed picture with the 16 colours as its
// fixed palette, no dithering, with one of its encoding policies.
class LibsixelEncoder {
 public:
  LibsixelEncoder(const std::array<Rgb, 16>& colours, int policy) {
    sixel_output_new(&output_, AppendSixel, &out_, nullptr);
    if (output_) sixel_output_set_encode_policy(output_, policy);
    sixel_dither_new(&dither_, 16, nullptr);
    std::array<unsigned char, 48> palette{};
    for (std::size_t colour = 0; colour < 16; ++colour) {
      palette[colour * 3] = colours[colour].red;
      palette[colour * 3 + 1] = colours[colour].green;
      palette[colour * 3 + 2] = colours[colour].blue;
    }
    sixel_dither_set_palette(dither_, palette.data());
    sixel_dither_set_pixelformat(dither_, SIXEL_PIXELFORMAT_PAL8);
    sixel_dither_set_diffusion_type(dither_, SIXEL_DIFFUSE_NONE);
  }
  ~LibsixelEncoder() {
    sixel_dither_unref(dither_);
    sixel_output_unref(output_);
  }
  // The output object holds a pointer to this object's out_, and the destructor drops one
  // reference to each handle, so a member-wise copy would write into the wrong string and release
  // twice.
  LibsixelEncoder(const LibsixelEncoder&) = delete;
  LibsixelEncoder& operator=(const LibsixelEncoder&) = delete;

  bool Ready() const { return output_ != nullptr && dither_ != nullptr; }

  // The result refers to out_ and is overwritten by the next call. A failed encoding gives an
  // empty string rather than a partial one.
  const std::string& Encode(std::vector<unsigned char>& pixels, int width, int height) {
    out_.clear();
    if (SIXEL_FAILED(sixel_encode(pixels.data(), width, height, 8, dither_, output_))) out_.clear();
    return out_;
  }

 private:
  std::string out_;
  sixel_output_t* output_ = nullptr;
  sixel_dither_t* dither_ = nullptr;
};

}  // namespace gk::bench
