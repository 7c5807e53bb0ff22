// The video BIOS's 8x8 font, taken from a Linux console font.
#include "platform/host/devices/psf_font_rom.h"

#include <zlib.h>

#include <cerrno>
#include <optional>
#include <utility>
#include <vector>

#include "platform/host/devices/psf_font.h"

namespace gk {
namespace {

constexpr int kCellHeight = 8;
// Console fonts are a few kilobytes; a file past this is not one.
constexpr std::size_t kMaxFileSize = 4 << 20;

// The whole file, uncompressed when it is gzip data (zlib reads plain
// files as they are); nothing when it cannot be opened or read.
std::optional<std::vector<std::uint8_t>> ReadFile(const std::string& path, bool& missing) {
  errno = 0;
  gzFile file = gzopen(path.c_str(), "rb");
  missing = file == nullptr && errno == ENOENT;
  if (file == nullptr) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  std::uint8_t chunk[16384];
  int got = 0;
  while ((got = gzread(file, chunk, sizeof chunk)) > 0 && bytes.size() <= kMaxFileSize)
    bytes.insert(bytes.end(), chunk, chunk + got);
  gzclose(file);
  if (got < 0 || bytes.size() > kMaxFileSize) return std::nullopt;
  return bytes;
}

}  // namespace

PsfFontRom::PsfFontRom(CodePageToUnicode codePage, std::string path)
    : codePage_(codePage), path_(std::move(path)) {}

bool PsfFontRom::Load8x8(Font8x8& font, std::string& problem) {
  font.fill(0);
  bool missing = false;
  const auto bytes = ReadFile(path_, missing);
  if (missing) {
    problem = "8x8 font not found: " + path_ + " (Debian package console-setup-linux)";
    return false;
  }
  const auto psf = bytes ? ParsePsfFont(*bytes) : std::nullopt;
  if (!psf || psf->height != kCellHeight || psf->width > 8 || psf->glyphOf.empty()) {
    problem = "8x8 font damaged or not an 8x8 console font: " + path_;
    return false;
  }
  for (int code = 0; code < 256; ++code) {
    const auto glyph = psf->glyphOf.find(codePage_(static_cast<std::uint8_t>(code)));
    if (glyph == psf->glyphOf.end()) continue;
    for (int row = 0; row < kCellHeight; ++row)
      font[static_cast<std::size_t>(code * kCellHeight + row)] = *psf->Row(glyph->second, row);
  }
  return true;
}

}  // namespace gk
