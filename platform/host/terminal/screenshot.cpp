// F12 in graphics mode: the 640x480 picture as a PNG file beside the previewed map.
#include "platform/host/terminal/screenshot.h"

#include <png.h>

#include <cstdio>

#include "platform/host/terminal/terminal_colours.h"
#include "platform/keyboard.h"

namespace gk {
namespace {

// Saves the graphics picture as a sixteen-colour PNG under the first free numbered name.
// TakeScreenshotKey checks the key and the mode, and SaveScreenshot looks for the name and writes
// the file. EncodeScreenshotPng builds the whole image in memory through libpng's write callback
// before any file is created, so a failed encoding leaves no file behind.
constexpr int kLastNumber = 9999;

std::string ScreenshotName(int number) {
  char name[16];
  std::snprintf(name, sizeof name, "SHOT%04d.PNG", number);
  return name;
}

void AppendToBuffer(png_structp png, png_bytep data, png_size_t length) {
  // The io pointer is the vector handed to png_set_write_fn; the two must keep the same type.
  auto& bytes = *static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  bytes.insert(bytes.end(), data, data + length);
}

// Given a null flush function, libpng would use its default, which treats the io pointer as a
// stdio FILE.
void FlushNothing(png_structp) {}

bool WriteAll(DosFiles& files, DosHandle handle, const std::vector<std::uint8_t>& bytes) {
  std::uint32_t written = 0;
  const auto size = static_cast<std::uint32_t>(bytes.size());
  // A short write counts as a failure even when the call itself reports success.
  return files.Write(handle, bytes.data(), size, written) == kDosOk && written == size;
}

}  // namespace

std::vector<std::uint8_t> EncodeScreenshotPng(const Framebuffer& framebuffer, const Dac& dac) {
  std::vector<std::uint8_t> bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return {};
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back here, so every later failure ends in this cleanup.
  // Objects with destructors must not be created below, since the jump would skip them.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &bytes, AppendToBuffer, FlushNothing);
  png_set_IHDR(png, info, Framebuffer::kWidth, Framebuffer::kHeight, 4, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  for (int colour = 0; colour < 16; ++colour) {
    const Rgb rgb = TextColour(dac, colour);
    palette[colour] = png_color{rgb.red, rgb.green, rgb.blue};
  }
  // The palette must be set before png_write_info, which writes it out ahead of the rows.
  png_set_PLTE(png, info, palette, 16);
  png_write_info(png, info);
  png_byte row[Framebuffer::kWidth / 2];
  for (int y = 0; y < Framebuffer::kHeight; ++y) {
    const std::uint8_t* pixels =
        &framebuffer.pixels[static_cast<std::size_t>(y) * Framebuffer::kWidth];
    for (int x = 0; x < Framebuffer::kWidth; x += 2) {
      // Two pixels share a byte, the left one in the high half: colours 3 and 12 give 0x3C.
      row[x / 2] = static_cast<png_byte>((pixels[x] & 0x0F) << 4 | (pixels[x + 1] & 0x0F));
    }
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

std::optional<std::string> SaveScreenshot(const Display& display, DosFiles& files) {
  for (int number = 1; number <= kLastNumber; ++number) {
    const std::string name = display.pictureDirectory + ScreenshotName(number);
    std::uint8_t attributes = 0;
    const DosError exists = files.GetAttributes(name, attributes);
    // With SHOT0001.PNG and SHOT0002.PNG present, the search goes on to SHOT0003.PNG.
    if (exists == kDosOk) continue;
    if (exists != kDosFileNotFound) return std::nullopt;  // the directory cannot be read
    const std::vector<std::uint8_t> png = EncodeScreenshotPng(display.framebuffer, display.dac);
    DosHandle handle = 0;
    if (png.empty() || files.Create(name, 0, handle) != kDosOk) return std::nullopt;
    const bool written = WriteAll(files, handle, png);
    // The file is closed even after a failed write, so the handle is given back, and an error on
    // closing also counts as a failure.
    const bool closed = files.Close(handle) == kDosOk;
    if (written && closed) return name;
    // Removes the incomplete file, which would otherwise keep its number taken.
    files.Delete(name);
    return std::nullopt;
  }
  return std::nullopt;
}

bool TakeScreenshotKey(const DosKey& key, const Display& display, DosFiles& files) {
  const bool f12 = key.count == 2 && key.codes[0] == 0 && key.codes[1] == scan::kF12;
  if (!f12 || display.mode != VideoMode::Graphics640x480) return false;
  SaveScreenshot(display, files);
  // The key counts as handled whether or not a file was saved.
  return true;
}

}  // namespace gk
