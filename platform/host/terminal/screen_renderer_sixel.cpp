// The graphics picture as DEC sixel graphics.
#include "platform/host/terminal/screen_renderer_sixel.h"

#include <algorithm>
#include <vector>

namespace gk {
namespace {

constexpr std::string_view kStart = "\x1b[1;1H\x1b[?80h";
// P1 9: square pixels; P2 1: pixels left out keep what is there.
constexpr std::string_view kIntroducer = "\x1bP9;1q";
constexpr std::string_view kEnd = "\x1b\\\x1b[?80l";
constexpr int kBandRows = 6;
constexpr char kNoDots = '?';  // a sixel character is 63 plus its six dots

int Percent(std::uint8_t component) {
  return (component * 100 + 127) / 255;
}

void AppendColourRegisters(const std::array<Rgb, 16>& colours, std::string& out) {
  for (int colour = 0; colour < 16; ++colour) {
    const Rgb rgb = colours[static_cast<std::size_t>(colour)];
    out += "#" + std::to_string(colour) + ";2;" + std::to_string(Percent(rgb.red)) + ";" +
           std::to_string(Percent(rgb.green)) + ";" + std::to_string(Percent(rgb.blue));
  }
}

void AppendRun(char sixel, int count, std::string& out) {
  if (count >= 4) {
    out += "!" + std::to_string(count);
    out.push_back(sixel);
  } else {
    out.append(static_cast<std::size_t>(count), sixel);
  }
}

// One colour's dots across a band; a run of empty columns at the end is left
// out.
void AppendColourLine(const std::uint8_t* dots, int width, std::string& out) {
  int end = width;
  while (end > 0 && dots[end - 1] == 0) --end;
  for (int x = 0; x < end;) {
    int next = x + 1;
    while (next < end && dots[next] == dots[x]) ++next;
    AppendRun(static_cast<char>(kNoDots + dots[x]), next - x, out);
    x = next;
  }
}

}  // namespace

std::string SixelImage(const ScaledPicture& picture, const std::array<Rgb, 16>& colours) {
  const int width = picture.width;
  std::string out{kStart};
  out += kIntroducer;
  out += "\"1;1;" + std::to_string(width) + ";" + std::to_string(picture.height);
  AppendColourRegisters(colours, out);
  // Per colour, the six dots of each column of the band.
  std::vector<std::uint8_t> dots(static_cast<std::size_t>(width) * 16);
  for (int top = 0; top < picture.height; top += kBandRows) {
    std::fill(dots.begin(), dots.end(), 0);
    std::array<int, 16> pixels{};
    const int rows = std::min(kBandRows, picture.height - top);
    for (int row = 0; row < rows; ++row) {
      for (int x = 0; x < width; ++x) {
        const std::uint8_t colour = picture.At(x, top + row) & 15;
        dots[static_cast<std::size_t>(colour) * static_cast<std::size_t>(width) +
             static_cast<std::size_t>(x)] |= static_cast<std::uint8_t>(1 << row);
        ++pixels[colour];
      }
    }
    if (top > 0) out.push_back('-');
    // The band's most frequent colour paints the whole band as one run;
    // the others paint their dots over it.
    const auto background =
        static_cast<int>(std::max_element(pixels.begin(), pixels.end()) - pixels.begin());
    out += "#" + std::to_string(background);
    AppendRun(static_cast<char>(kNoDots + (1 << rows) - 1), width, out);
    for (int colour = 0; colour < 16; ++colour) {
      if (colour == background || pixels[static_cast<std::size_t>(colour)] == 0) continue;
      out += "$#" + std::to_string(colour);
      AppendColourLine(&dots[static_cast<std::size_t>(colour) * static_cast<std::size_t>(width)],
                       width, out);
    }
  }
  out += kEnd;
  return out;
}

int SixelRowsShown(int rows, int cellHeight) {
  const int lastRowTop = std::max(rows - 1, 0) * std::max(cellHeight, 0);
  return lastRowTop / kBandRows * kBandRows + kBandRows;
}

}  // namespace gk
