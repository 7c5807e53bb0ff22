// The 640x480 picture as a PNG file, for looking at a test's graphics.
#include "platform/virtual/framebuffer_png.h"

#include <png.h>

#include <array>
#include <cstdio>
#include <memory>
#include <vector>

namespace gk {

namespace {

// The DAC register each of the 16 colours uses after a mode set.
constexpr std::array<int, 16> kColourRegister = {0,  1,  2,  3,  4,  5,  20, 7,
                                                 56, 57, 58, 59, 60, 61, 62, 63};

// Scales a 6-bit DAC level to the full 8-bit range: 63 gives 255 and 32 gives 129. The mask drops
// the two high bits, so the result cannot exceed 255.
std::uint8_t Eight(std::uint8_t six) {
  return static_cast<std::uint8_t>((six & 0x3F) * 255 / 63);
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

bool WriteFramebufferPng(const Framebuffer& frame, const Dac& dac,
                         const std::filesystem::path& file) {
  std::unique_ptr<std::FILE, FileCloser> out(std::fopen(file.c_str(), "wb"));
  if (!out) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  // Built before setjmp, so that a jump back from libpng stays within its lifetime and its
  // destructor still runs on return.
  std::vector<png_byte> row(static_cast<std::size_t>(Framebuffer::kWidth) * 3);
  // setjmp gives zero at first; an error in a later libpng call jumps back here with a nonzero
  // value, and the structures are released. The file is closed by its owner but stays on disk,
  // perhaps incomplete.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, out.get());
  png_set_IHDR(png, info, Framebuffer::kWidth, Framebuffer::kHeight, 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < Framebuffer::kHeight; ++y) {
    for (int x = 0; x < Framebuffer::kWidth; ++x) {
      const std::uint8_t colour =
          frame.pixels[static_cast<std::size_t>(y * Framebuffer::kWidth + x)] & 0x0F;
      // The colour index goes through the register table before the DAC: colour 6 uses register
      // 20, whose red, green and blue are entries 60 to 62.
      const auto entry = static_cast<std::size_t>(kColourRegister[colour] * 3);
      for (std::size_t c = 0; c < 3; ++c) {
        row[static_cast<std::size_t>(x) * 3 + c] = Eight(dac.entries[entry + c]);
      }
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace gk
