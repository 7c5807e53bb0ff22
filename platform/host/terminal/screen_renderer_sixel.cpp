// The graphics picture as DEC sixel graphics.
#include "platform/host/terminal/screen_renderer_sixel.h"

#include <algorithm>
#include <bit>
#include <numeric>
#include <vector>

namespace gk {
namespace {

// Sixel scrolling on (DECSDM reset): the image goes where the cursor is.
constexpr std::string_view kSixelScrolling = "\x1b[?80l";
// P1 9: square pixels; P2 left out (0): pixels left out take register 0.
constexpr std::string_view kIntroducer = "\x1bP9q";
constexpr std::string_view kEnd = "\x1b\\";
constexpr int kBandRows = 6;
constexpr char kNoDots = '?';  // a sixel character is 63 plus its six dots
constexpr int kColours = 16;

// A colour as sixel sends it: red, green and blue in percent.
struct Percentages {
  int red = 0;
  int green = 0;
  int blue = 0;
  friend bool operator==(const Percentages&, const Percentages&) = default;
};

int Percent(std::uint8_t component) {
  return (component * 100 + 127) / 255;
}

// The colour registers of one picture: one for each colour it shows, by the
// value sent, the most used lowest. Register 0 is black where the picture
// shows black: its pixels are then left out, since pixels left out show
// register 0 in the terminal and black in decoders that keep no register 0.
struct Registers {
  std::array<int, kColours> ofColour{};  // by colour index; -1 where unused
  std::vector<Percentages> values;
  bool zeroLeftOut = false;
};

Registers AssignRegisters(const ScaledPicture& picture, const std::array<Rgb, 16>& colours) {
  std::array<std::size_t, kColours> pixels{};
  for (const std::uint8_t pixel : picture.pixels) ++pixels[pixel & 15];
  // The colours shown, with equal values merged.
  std::vector<Percentages> values;
  std::vector<std::size_t> counts;
  std::array<int, kColours> valueOf{};
  for (int colour = 0; colour < kColours; ++colour) {
    valueOf[static_cast<std::size_t>(colour)] = -1;
    if (pixels[static_cast<std::size_t>(colour)] == 0) continue;
    const Rgb rgb = colours[static_cast<std::size_t>(colour)];
    const Percentages value{Percent(rgb.red), Percent(rgb.green), Percent(rgb.blue)};
    const auto found = std::find(values.begin(), values.end(), value);
    const auto index = static_cast<std::size_t>(found - values.begin());
    if (found == values.end()) {
      values.push_back(value);
      counts.push_back(0);
    }
    counts[index] += pixels[static_cast<std::size_t>(colour)];
    valueOf[static_cast<std::size_t>(colour)] = static_cast<int>(index);
  }
  std::vector<std::size_t> order(values.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  const auto black = std::find(values.begin(), values.end(), Percentages{});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const bool aBlack = values[a] == Percentages{}, bBlack = values[b] == Percentages{};
    if (aBlack != bBlack) return aBlack;
    return counts[a] > counts[b];
  });
  Registers registers;
  registers.zeroLeftOut = black != values.end();
  std::array<int, kColours> registerOfValue{};
  for (std::size_t r = 0; r < order.size(); ++r) {
    registerOfValue[order[r]] = static_cast<int>(r);
    registers.values.push_back(values[order[r]]);
  }
  for (int colour = 0; colour < kColours; ++colour) {
    const int value = valueOf[static_cast<std::size_t>(colour)];
    registers.ofColour[static_cast<std::size_t>(colour)] =
        value < 0 ? -1 : registerOfValue[static_cast<std::size_t>(value)];
  }
  return registers;
}

void AppendNumber(int number, std::string& out) {
  out += std::to_string(number);
}

void AppendRun(char sixel, int count, std::string& out) {
  if (count >= 4) {
    out.push_back('!');
    AppendNumber(count, out);
    out.push_back(sixel);
  } else {
    out.append(static_cast<std::size_t>(count), sixel);
  }
}

// One register's line across a band: `need` holds its dots of each column,
// `allowed` those and the dots of registers painted after it, which paint
// over whatever it leaves there. Each run is made as long as a value fits
// all its columns; the empty columns at the end are left out.
void AppendLine(const std::uint8_t* need, const std::uint8_t* allowed, int width,
                std::string& out) {
  int end = width;
  while (end > 0 && need[end - 1] == 0) --end;
  for (int x = 0; x < end;) {
    int value = need[x];
    int fits = allowed[x];
    int next = x + 1;
    while (next < end && ((value | need[next]) & ~(fits & allowed[next])) == 0) {
      value |= need[next];
      fits &= allowed[next];
      ++next;
    }
    AppendRun(static_cast<char>(kNoDots + value), next - x, out);
    x = next;
  }
}

// The lines of one band in the given order, each after the one before
// it; returns the register selected at the end.
int AppendBand(const std::vector<int>& lines, const std::uint8_t* dots, std::size_t columns,
               int selected, std::vector<std::uint8_t>& allowed, std::string& out) {
  std::vector<std::uint8_t> later(columns, 0);
  for (std::size_t k = lines.size(); k-- > 0;) {
    const std::uint8_t* own = &dots[static_cast<std::size_t>(lines[k]) * columns];
    std::uint8_t* fits = &allowed[k * columns];
    for (std::size_t x = 0; x < columns; ++x) {
      fits[x] = own[x] | later[x];
      later[x] = fits[x];
    }
  }
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (k > 0) out.push_back('$');
    if (lines[k] != selected) {
      out.push_back('#');
      AppendNumber(lines[k], out);
      selected = lines[k];
    }
    AppendLine(&dots[static_cast<std::size_t>(lines[k]) * columns], &allowed[k * columns],
               static_cast<int>(columns), out);
  }
  return selected;
}

// The band as passes from the left edge, each painting every column at
// most once: at each column the register selected, or else the lowest with
// dots there (the most used in the picture), paints them, so that a pass
// goes on from one register's runs to another's with a selection in place
// of a new line. `left` holds, per column, a bit for each register with
// dots there; it is used up. Gives up (false) once the passes reach `limit`
// bytes; otherwise sets `selected` to the register selected at the end.
bool AppendColumnPasses(std::vector<std::uint16_t>& left, const std::uint8_t* dots,
                        std::size_t columns, std::size_t limit, int& selected, std::string& out) {
  std::size_t columnsLeft = 0;
  for (const std::uint16_t bits : left) columnsLeft += bits != 0 ? 1 : 0;
  for (bool first = true; columnsLeft > 0; first = false) {
    if (!first) out.push_back('$');
    std::size_t at = 0;  // the column the pass stands at
    for (std::size_t x = 0; x < columns;) {
      if (left[x] == 0) {
        ++x;
        continue;
      }
      const int r =
          selected >= 0 && (left[x] >> selected & 1) != 0 ? selected : std::countr_zero(left[x]);
      const auto bit = static_cast<std::uint16_t>(1u << r);
      const std::uint8_t* own = &dots[static_cast<std::size_t>(r) * columns];
      const std::uint8_t value = own[x];
      std::size_t next = x + 1;
      while (next < columns && (left[next] & bit) != 0 && own[next] == value) ++next;
      AppendRun(kNoDots, static_cast<int>(x - at), out);
      if (r != selected) {
        out.push_back('#');
        AppendNumber(r, out);
        selected = r;
      }
      AppendRun(static_cast<char>(kNoDots + value), static_cast<int>(next - x), out);
      if (out.size() >= limit) return false;
      for (std::size_t c = x; c < next; ++c) {
        left[c] = static_cast<std::uint16_t>(left[c] & ~bit);
        if (left[c] == 0) --columnsLeft;
      }
      x = at = next;
    }
  }
  return true;
}

}  // namespace

std::string SixelImage(const ScaledPicture& picture, const std::array<Rgb, 16>& colours) {
  const int width = picture.width;
  const auto columns = static_cast<std::size_t>(width);
  const Registers registers = AssignRegisters(picture, colours);
  const auto registerCount = registers.values.size();
  std::string out{kSixelScrolling};
  out += kIntroducer;
  out += "\"1;1;" + std::to_string(width) + ";" + std::to_string(picture.height);
  for (std::size_t r = 0; r < registerCount; ++r) {
    const Percentages& value = registers.values[r];
    out += "#" + std::to_string(r) + ";2;" + std::to_string(value.red) + ";" +
           std::to_string(value.green) + ";" + std::to_string(value.blue);
  }
  // Per register, the six dots of each column of the band; then, per line
  // in painting order, the dots it may paint.
  std::vector<std::uint8_t> dots(columns * registerCount);
  std::vector<std::uint8_t> allowed(columns * registerCount);
  // Per column, a bit for each register with dots there.
  std::vector<std::uint16_t> present(columns);
  std::vector<int> lines;
  int selected = -1;
  int bandsPending = 0;  // band ends not yet sent: none after the last line
  for (int top = 0; top < picture.height; top += kBandRows, ++bandsPending) {
    std::fill(dots.begin(), dots.end(), 0);
    std::fill(present.begin(), present.end(), 0);
    std::vector<std::size_t> pixels(registerCount);
    const int rows = std::min(kBandRows, picture.height - top);
    for (int row = 0; row < rows; ++row) {
      const std::uint8_t* line = &picture.pixels[static_cast<std::size_t>(top + row) * columns];
      const auto bit = static_cast<std::uint8_t>(1 << row);
      for (std::size_t x = 0; x < columns; ++x) {
        const auto r = static_cast<std::size_t>(registers.ofColour[line[x] & 15]);
        dots[r * columns + x] |= bit;
        present[x] |= static_cast<std::uint16_t>(1u << r);
        ++pixels[r];
      }
    }
    // The band's registers, the most used first: its runs may go on under
    // the others. The one selected last goes first, needing no selection.
    lines.clear();
    for (std::size_t r = registers.zeroLeftOut ? 1 : 0; r < registerCount; ++r) {
      if (pixels[r] > 0) lines.push_back(static_cast<int>(r));
    }
    if (lines.empty()) continue;
    // Painted most used first, or least used first: the shorter.
    std::stable_sort(lines.begin(), lines.end(),
                     [&](int a, int b) { return pixels[a] > pixels[b]; });
    std::string best;
    int bestSelected = selected;
    for (int attempt = 0; attempt < (lines.size() > 1 ? 2 : 1); ++attempt) {
      std::vector<int> order = lines;
      if (attempt == 1) std::reverse(order.begin(), order.end());
      const auto carried = std::find(order.begin(), order.end(), selected);
      if (carried != order.end()) std::rotate(order.begin(), carried, carried + 1);
      std::string band;
      const int after = AppendBand(order, dots.data(), columns, selected, allowed, band);
      if (attempt == 0 || band.size() < best.size()) best.swap(band), bestSelected = after;
    }
    // Or as passes that change register where registers lie side by side.
    if (lines.size() > 1) {
      if (registers.zeroLeftOut) {
        for (std::uint16_t& bits : present) bits = static_cast<std::uint16_t>(bits & ~1u);
      }
      std::string passes;
      int after = selected;
      if (AppendColumnPasses(present, dots.data(), columns, best.size(), after, passes)) {
        best.swap(passes), bestSelected = after;
      }
    }
    out.append(static_cast<std::size_t>(bandsPending), '-');
    bandsPending = 0;
    out += best;
    selected = bestSelected;
  }
  out += kEnd;
  return out;
}

}  // namespace gk
