// The graphics picture as an image of the kitty graphics protocol.
#include "platform/host/terminal/screen_renderer_kitty.h"

#include <zlib.h>

#include <stdexcept>
#include <vector>

namespace gk {
namespace {

constexpr std::string_view kBase64Digits =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Takes the bytes of a zlib stream from `stream` into `out`.
void Deflate(z_stream& stream, int flush, std::string& out) {
  unsigned char buffer[16384];
  // A full buffer may mean that more output waits, so the loop ends only when room is left over.
  // By then zlib has taken all the input, which lets the caller reuse its row. A last call that
  // finds nothing to do returns Z_BUF_ERROR, which is harmless and appends nothing.
  do {
    stream.next_out = buffer;
    stream.avail_out = sizeof buffer;
    const int result = deflate(&stream, flush);
    if (result == Z_STREAM_ERROR) throw std::runtime_error("zlib deflate failed");
    out.append(reinterpret_cast<const char*>(buffer), sizeof buffer - stream.avail_out);
  } while (stream.avail_out == 0);
}

// The picture's pixels as RGB bytes, compressed row by row.
std::string CompressedRgb(const ScaledPicture& picture, const std::array<Rgb, 16>& colours) {
  z_stream stream{};
  if (deflateInit(&stream, Z_BEST_SPEED) != Z_OK) throw std::runtime_error("zlib init failed");
  std::string compressed;
  std::vector<unsigned char> row(static_cast<std::size_t>(picture.width) * 3);
  for (int y = 0; y < picture.height; ++y) {
    auto out = row.begin();
    for (int x = 0; x < picture.width; ++x) {
      // The pixel value indexes the palette unchecked, so it must be 0 to 15.
      const Rgb rgb = colours[picture.At(x, y)];
      *out++ = rgb.red;
      *out++ = rgb.green;
      *out++ = rgb.blue;
    }
    stream.next_in = row.data();
    stream.avail_in = static_cast<uInt>(row.size());
    Deflate(stream, Z_NO_FLUSH, compressed);
  }
  // Writes out what zlib still holds back and the stream's trailer; the rows alone do not make a
  // complete stream.
  Deflate(stream, Z_FINISH, compressed);
  deflateEnd(&stream);
  return compressed;
}

std::string Base64(std::string_view bytes) {
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t count = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t group = 0;
    for (std::size_t k = 0; k < 3; ++k) {
      group = group << 8 | (k < count ? static_cast<unsigned char>(bytes[i + k]) : 0u);
    }
    for (std::size_t k = 0; k < 4; ++k) {
      // A group of n bytes gives n + 1 digits and is filled up with '='. The single byte 0x4D
      // becomes 0x4D0000, whose first two digits are 19 and 16: "TQ==".
      text.push_back(k <= count ? kBase64Digits[group >> (18 - 6 * k) & 63] : '=');
    }
  }
  return text;
}

}  // namespace

std::string KittyImage(const ScaledPicture& picture, const std::array<Rgb, 16>& colours) {
  const std::string payload = Base64(CompressedRgb(picture, colours));
  // The image is placed at the cursor, so this puts it at the top left.
  std::string out = "\x1b[1;1H";
  for (std::size_t offset = 0; offset < payload.size(); offset += kKittyChunkBytes) {
    // With >=, a payload that exactly fills its last chunk still ends with m=0 and not with a
    // promise of more.
    const bool last = offset + kKittyChunkBytes >= payload.size();
    out += "\x1b_G";
    if (offset == 0) {
      // Only the first chunk describes the image. The fixed id makes a new picture replace the one
      // before, and C=1 keeps the cursor where it is.
      out += "a=T,f=24,o=z,s=" + std::to_string(picture.width) +
             ",v=" + std::to_string(picture.height) + ",i=1,C=1,";
    }
    // q=2 stops the terminal's replies, which would otherwise arrive among the keys typed.
    out += last ? "q=2,m=0;" : "q=2,m=1;";
    out.append(payload, offset, kKittyChunkBytes);
    out += "\x1b\\";
  }
  return out;
}

}  // namespace gk
