// The graphics picture scaled to the pixels a terminal shows it in.
#include "platform/host/terminal/screen_renderer_scaled_picture.h"

#include <algorithm>
#include <array>

namespace gk {
namespace {

// Chooses a pixel size for the framebuffer inside a given area and resamples the framebuffer to
// such a size, one colour number 0-15 per pixel, row by row. Fitting prefers a whole factor, which
// scaling recognises from the size alone and serves by repeating pixels and rows. For other sizes
// each target pixel maps to a block of source pixels and takes one colour from it. Nothing is kept
// between calls.
constexpr int kWidth = Framebuffer::kWidth;
constexpr int kHeight = Framebuffer::kHeight;
// Limits enlargement to 3840x2880, however large the area.
constexpr int kMaxScale = 6;

// The source pixels [first, last) that target pixel `index` of `count` covers:
// at least one.
struct Span {
  int first = 0;
  int last = 0;
};
// Neighbouring spans meet without a gap when shrinking. When enlarging, a span can come out empty
// and is widened to one pixel: for 640 pixels shown in 960, index 0 gives [0, 0) and becomes [0,
// 1). The products are 64-bit so that large sizes do not overflow.
Span SourceSpan(int index, int count, int sourceCount) {
  const int first = static_cast<int>(std::int64_t{index} * sourceCount / count);
  const int last = static_cast<int>(std::int64_t{index + 1} * sourceCount / count);
  return {first, std::max(last, first + 1)};
}

std::uint8_t BlockColour(const Framebuffer& framebuffer, Span columns, Span rows) {
  const auto pixelAt = [&framebuffer](int x, int y) {
    return static_cast<std::uint8_t>(framebuffer.pixels[static_cast<std::size_t>(y * kWidth + x)] &
                                     15);
  };
  if (columns.last - columns.first == 1 && rows.last - rows.first == 1) {
    return pixelAt(columns.first, rows.first);
  }
  std::array<int, 16> counts{};
  for (int y = rows.first; y < rows.last; ++y) {
    for (int x = columns.first; x < columns.last; ++x) ++counts[pixelAt(x, y)];
  }
  // The search skips black, so thin lines survive shrinking: three black pixels and one of colour
  // 14 give 14. Black results only when nothing in the block is lit.
  const auto lit = std::max_element(counts.begin() + 1, counts.end());
  return static_cast<std::uint8_t>(*lit > 0 ? lit - counts.begin() : 0);
}

// The whole factor `size` enlarges the framebuffer by, or 0 when it is none.
int WholeScale(PictureSize size) {
  // The division rounds down, so both sides are checked against the factor: 1300x960 gives 2, but
  // 1280 is not 1300, hence 0.
  const int scale = size.width / kWidth;
  return scale >= 1 && size.width == kWidth * scale && size.height == kHeight * scale ? scale : 0;
}

}  // namespace

PictureSize FitPicture(int areaWidth, int areaHeight) {
  if (areaWidth <= 0 || areaHeight <= 0) return {kWidth, kHeight};
  // The smallest factor wins: 1500x1000 gives 2, hence 1280x960. It is 0 when either side is
  // smaller than the framebuffer, and the picture is then shrunk below.
  const int scale = std::min({areaWidth / kWidth, areaHeight / kHeight, kMaxScale});
  if (scale >= 1) return {kWidth * scale, kHeight * scale};
  // Width over height is 4:3; the tighter side decides.
  if (std::int64_t{areaWidth} * 3 <= std::int64_t{areaHeight} * 4) {
    // For example 600x460: 1800 <= 1840, so the width decides and the picture is 600x450.
    return {areaWidth, std::max(areaWidth * 3 / 4, 1)};
  }
  return {std::max(areaHeight * 4 / 3, 1), areaHeight};
}

ScaledPicture ScalePicture(const Framebuffer& framebuffer, PictureSize size) {
  ScaledPicture picture{size.width, size.height, {}};
  picture.pixels.resize(static_cast<std::size_t>(size.width) *
                        static_cast<std::size_t>(size.height));
  if (const int scale = WholeScale(size)) {
    // Each pixel repeated across, each row repeated down.
    const auto width = static_cast<std::size_t>(size.width);
    auto out = picture.pixels.begin();
    for (int y = 0; y < kHeight; ++y) {
      const auto row = out;
      for (int x = 0; x < kWidth; ++x) {
        out = std::fill_n(out, scale,
                          static_cast<std::uint8_t>(
                              framebuffer.pixels[static_cast<std::size_t>(y * kWidth + x)] & 15));
      }
      // The loop above wrote the first copy, so scale - 1 remain. `row` stays valid because the
      // vector got its full size beforehand.
      for (int copy = 1; copy < scale; ++copy) out = std::copy_n(row, width, out);
    }
    return picture;
  }
  // The column spans are the same for every row, so they are worked out once.
  std::vector<Span> columns(static_cast<std::size_t>(size.width));
  for (int x = 0; x < size.width; ++x) {
    columns[static_cast<std::size_t>(x)] = SourceSpan(x, size.width, kWidth);
  }
  auto out = picture.pixels.begin();
  for (int y = 0; y < size.height; ++y) {
    const Span rows = SourceSpan(y, size.height, kHeight);
    for (const Span& span : columns) *out++ = BlockColour(framebuffer, span, rows);
  }
  return picture;
}

}  // namespace gk
