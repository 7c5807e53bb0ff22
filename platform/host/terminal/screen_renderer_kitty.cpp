// The graphics picture as an image of the kitty graphics protocol.
#include "platform/host/terminal/screen_renderer_kitty.h"

#include <zlib.h>

#include <algorithm>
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

void AppendBigEndian32(std::uint32_t value, std::string& out) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(value >> shift));
}

// A PNG chunk: length, type, data, and the CRC of type and data.
void AppendChunk(std::string_view type, std::string_view data, std::string& out) {
  AppendBigEndian32(static_cast<std::uint32_t>(data.size()), out);
  const std::size_t start = out.size();
  out += type;
  out += data;
  const auto* bytes = reinterpret_cast<const Bytef*>(out.data() + start);
  AppendBigEndian32(
      static_cast<std::uint32_t>(crc32(0, bytes, static_cast<uInt>(out.size() - start))), out);
}

// The picture's pixels as the image data of an indexed PNG of four bits a
// pixel: each row behind its filter byte, a row equal to the one above as
// the difference to it (filter Up: all zeros), compressed.
std::string CompressedRows(const ScaledPicture& picture) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 15, 8, Z_RLE) != Z_OK) {
    throw std::runtime_error("zlib init failed");
  }
  constexpr unsigned char kFilterNone = 0;
  constexpr unsigned char kFilterUp = 2;
  const auto width = static_cast<std::size_t>(picture.width);
  std::vector<unsigned char> row(1 + (width + 1) / 2);
  std::vector<unsigned char> sameRow(row.size(), 0);
  sameRow[0] = kFilterUp;
  std::string compressed;
  for (int y = 0; y < picture.height; ++y) {
    const std::uint8_t* pixels = &picture.pixels[static_cast<std::size_t>(y) * width];
    unsigned char* input = row.data();
    if (y > 0 && std::equal(pixels, pixels + width, pixels - width)) {
      input = sameRow.data();
    } else {
      row[0] = kFilterNone;
      for (std::size_t x = 0; x < width; x += 2) {
        const auto right = x + 1 < width ? pixels[x + 1] & 15 : 0;
        row[1 + x / 2] = static_cast<unsigned char>((pixels[x] & 15) << 4 | right);
      }
    }
    stream.next_in = input;
    stream.avail_in = static_cast<uInt>(row.size());
    Deflate(stream, Z_NO_FLUSH, compressed);
  }
  Deflate(stream, Z_FINISH, compressed);
  deflateEnd(&stream);
  return compressed;
}

// The picture as an indexed PNG with the 16 colours as its palette.
std::string Png(const ScaledPicture& picture, const std::array<Rgb, 16>& colours) {
  std::string png = "\x89PNG\r\n\x1a\n";
  std::string header;
  AppendBigEndian32(static_cast<std::uint32_t>(picture.width), header);
  AppendBigEndian32(static_cast<std::uint32_t>(picture.height), header);
  header += std::string_view("\x04\x03\x00\x00\x00", 5);  // 4 bits, palette, no interlace
  AppendChunk("IHDR", header, png);
  std::string palette;
  for (const Rgb& rgb : colours) {
    palette.push_back(static_cast<char>(rgb.red));
    palette.push_back(static_cast<char>(rgb.green));
    palette.push_back(static_cast<char>(rgb.blue));
  }
  AppendChunk("PLTE", palette, png);
  AppendChunk("IDAT", CompressedRows(picture), png);
  AppendChunk("IEND", {}, png);
  return png;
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
  const std::string payload = Base64(Png(picture, colours));
  std::string out;
  for (std::size_t offset = 0; offset < payload.size(); offset += kKittyChunkBytes) {
    const bool last = offset + kKittyChunkBytes >= payload.size();
    out += "\x1b_G";
    if (offset == 0) out += "a=T,f=100,i=1,C=1,";
    out += last ? "q=2,m=0;" : "q=2,m=1;";
    out.append(payload, offset, kKittyChunkBytes);
    out += "\x1b\\";
  }
  return out;
}

}  // namespace gk
