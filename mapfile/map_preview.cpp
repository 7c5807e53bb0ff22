// The map preview: view state, screen positions, the wall and start-marker drawing and its keys.
#include "mapfile/map_preview.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

#include "mapfile/map_file.h"
#include "platform/keyboard.h"
#include "settings/files/dos_path.h"
#include "textui/line_input.h"

namespace gk {

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// 32-bit arithmetic that wraps as two's complement, as the map's own
// numbers may be anything.
std::int32_t Add(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
std::int32_t Subtract(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
std::int32_t Multiply(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}
std::uint32_t Magnitude(std::int32_t a) {
  return a < 0 ? 0u - static_cast<std::uint32_t>(a) : static_cast<std::uint32_t>(a);
}

// What stays in memory while the preview shows: the bounding box of the
// walls' points and the view on it.
struct PreviewView {
  std::int32_t minX = 10'000'000;
  std::int32_t maxX = -10'000'000;
  std::int32_t minY = 10'000'000;
  std::int32_t maxY = -10'000'000;
  std::int32_t scale = 1;  // map distance per pixel, at least 1
  std::int32_t initialScale = 1;
  std::int32_t offsetX = 0;
  std::int32_t offsetY = 0;

  void Centre() {
    offsetX = -(Subtract(maxX, minX) / 2);
    offsetY = -(Subtract(maxY, minY) / 2);
  }
  // The pixel of a map point; a result beyond 16 bits is cut to 16 bits.
  std::int16_t ScreenX(std::int32_t x) const {
    return static_cast<std::int16_t>(Add(Add(Subtract(x, minX), offsetX) / scale, kWidth / 2));
  }
  std::int16_t ScreenY(std::int32_t y) const {
    return static_cast<std::int16_t>(Add(Add(Subtract(y, minY), offsetY) / scale, kHeight / 2));
  }
};

PreviewView FitView(MapFileReader& map, std::uint16_t sectors, std::uint16_t walls) {
  PreviewView view;
  for (std::uint32_t i = 0; i < walls; ++i) {
    const WallRecord point = map.WallPoint(sectors, i);
    view.minX = std::min(view.minX, point.x);
    view.maxX = std::max(view.maxX, point.x);
    view.minY = std::min(view.minY, point.y);
    view.maxY = std::max(view.maxY, point.y);
  }
  // At most 2^31 div 480 + 1: always positive, even for a span that wraps.
  const auto wide =
      static_cast<std::int32_t>(Magnitude(Subtract(view.maxX, view.minX)) / kWidth + 1);
  const auto high =
      static_cast<std::int32_t>(Magnitude(Subtract(view.maxY, view.minY)) / kHeight + 1);
  view.scale = std::max(wide, high);
  view.initialScale = view.scale;
  view.Centre();
  return view;
}

constexpr std::uint8_t kOneSidedColour = 15;
constexpr std::uint8_t kBlockingColour = 13;
constexpr std::uint8_t kWallColour = 12;
constexpr std::uint8_t kMarkerColour = 2;
constexpr std::uint8_t kHeadingColour = 10;
constexpr std::uint16_t kBlockingFlags = 0x41;

std::uint8_t WallColour(const WallRecord& wall) {
  if (wall.neighbourWall == -1) return kOneSidedColour;
  return (wall.flags & kBlockingFlags) != 0 ? kBlockingColour : kWallColour;
}

void DrawWalls(Graphics& graphics, MapFileReader& map, const PreviewView& view,
               std::uint16_t sectors, std::uint16_t walls) {
  for (std::uint32_t i = 0; i < walls; ++i) {
    const WallRecord wall = map.Wall(sectors, i);
    const WallRecord end = map.WallPoint(sectors, wall.nextPoint);
    graphics.SetColor(WallColour(wall));
    DrawClippedLine(graphics, view.ScreenX(wall.x), view.ScreenY(wall.y), view.ScreenX(end.x),
                    view.ScreenY(end.y));
  }
}

// A green disc five pixels across and a light green stroke of three pixels
// along the start angle (a full turn is 2048; 0 points right, 512 down).
// Its ends are held to the 16-bit range rather than wrapped: beside a start
// pixel at the end of the range they lie off the screen, as it does.
void DrawStartMarker(Graphics& graphics, const MapFileHeader& header, const PreviewView& view) {
  const int px = view.ScreenX(header.startX);
  const int py = view.ScreenY(header.startY);
  const auto held = [](int coordinate) {
    using Limits = std::numeric_limits<std::int16_t>;
    return static_cast<std::int16_t>(std::clamp<int>(coordinate, Limits::min(), Limits::max()));
  };
  const auto line = [&](int x1, int y1, int x2, int y2) {
    DrawClippedLine(graphics, held(x1), held(y1), held(x2), held(y2));
  };
  graphics.SetColor(kMarkerColour);
  for (const int dy : {-2, 2}) line(px - 1, py + dy, px + 1, py + dy);
  for (const int dy : {-1, 0, 1}) line(px - 2, py + dy, px + 2, py + dy);
  const double angle = header.startAngle * std::numbers::pi / 1024.0;
  graphics.SetColor(kHeadingColour);
  line(px, py, px + static_cast<int>(std::lround(3 * std::cos(angle))),
       py + static_cast<int>(std::lround(3 * std::sin(angle))));
}

enum class PreviewAction : std::uint8_t { Pan, ZoomIn, ZoomOut, Reset, Leave };

// A key of the preview: the code after upper-casing (a character, or the
// scan code of a key without one) and the pan in steps of 60 pixels.
struct PreviewKey {
  std::uint8_t code;
  PreviewAction action;
  int panX;
  int panY;
};

constexpr PreviewKey kPreviewKeys[] = {
    {scan::kLeft, PreviewAction::Pan, 1, 0},   {'4', PreviewAction::Pan, 1, 0},
    {scan::kRight, PreviewAction::Pan, -1, 0}, {'6', PreviewAction::Pan, -1, 0},
    {scan::kUp, PreviewAction::Pan, 0, 1},     {'8', PreviewAction::Pan, 0, 1},
    {scan::kDown, PreviewAction::Pan, 0, -1},  {'2', PreviewAction::Pan, 0, -1},
    {'1', PreviewAction::Pan, 1, -1},          {'3', PreviewAction::Pan, -1, -1},
    {'7', PreviewAction::Pan, 1, 1},           {'9', PreviewAction::Pan, -1, 1},
    {'A', PreviewAction::ZoomIn, 0, 0},        {'+', PreviewAction::ZoomIn, 0, 0},
    {'Y', PreviewAction::ZoomOut, 0, 0},       {'-', PreviewAction::ZoomOut, 0, 0},
    {'C', PreviewAction::Reset, 0, 0},         {'5', PreviewAction::Reset, 0, 0},
    {key::kEsc, PreviewAction::Leave, 0, 0},   {key::kEnter, PreviewAction::Leave, 0, 0},
    {key::kTab, PreviewAction::Leave, 0, 0},
};

constexpr std::int32_t kPanPixels = 60;
constexpr std::int32_t kLargestZoomOutScale = 300;

// One key: its character, or the scan code of a key without one; a-z upper-cased.
std::uint8_t ReadPreviewKey(Platform& platform) {
  std::uint8_t code = platform.keyboard.ReadKey();
  if (code == key::kExtended) code = platform.keyboard.ReadKey();
  if (code >= 'a' && code <= 'z') code = static_cast<std::uint8_t>(code - 'a' + 'A');
  return code;
}

enum class KeyEffect : std::uint8_t { None, Redraw, Leave };

// Acts on a key of the table; any other key has no effect.
KeyEffect ApplyKey(PreviewView& view, std::uint8_t code) {
  for (const PreviewKey& key : kPreviewKeys) {
    if (key.code != code) continue;
    const std::int32_t step = Multiply(kPanPixels, view.scale);
    switch (key.action) {
      case PreviewAction::Pan:
        view.offsetX = Add(view.offsetX, Multiply(step, key.panX));
        view.offsetY = Add(view.offsetY, Multiply(step, key.panY));
        break;
      case PreviewAction::ZoomIn:
        view.scale = view.scale * 2 / 3 + 2;
        break;
      case PreviewAction::ZoomOut:
        if (view.scale < kLargestZoomOutScale) view.scale = view.scale * 3 / 2;
        break;
      case PreviewAction::Reset:
        view.scale = view.initialScale;
        view.Centre();
        break;
      case PreviewAction::Leave:
        return KeyEffect::Leave;
    }
    return KeyEffect::Redraw;
  }
  return KeyEffect::None;
}

// Bresenham's walk along the major axis from `major` up to `majorEnd`, the
// minor coordinate moving by `minorStep` (+1 or -1) `minorSpan` times in all
// (at most once a step); `plotAt` gets (major, minor) of every pixel. Only
// major coordinates from 0 to majorLimit - 1 can be on the screen, and once
// the minor one has passed the screen side it heads for no later pixel can:
// the walk jumps over the steps before the screen, to the state that
// walking them gives, and stops after, so a line of 65536 pixels costs at
// most one step per screen row or column.
template <typename PlotAt>
void WalkLine(int major, int minor, int majorEnd, int minorSpan, int minorStep, int majorLimit,
              int minorLimit, PlotAt plotAt) {
  const std::int64_t span = majorEnd - major;  // at least 1, never below minorSpan
  const std::int64_t firstError = 2 * std::int64_t{minorSpan} - span;
  std::int64_t error = firstError;
  plotAt(major, minor);
  const int first = std::max(major + 1, 0);
  const int last = std::min(majorEnd, majorLimit - 1);
  if (first > last) return;
  if (first > major + 1) {
    // After k steps the minor coordinate has moved m times, where m is
    // (e0 + 2 minorSpan (k - 1)) div (2 span) + 1, and e = e0 + 2 minorSpan k - 2 span m.
    const std::int64_t k = first - 1 - major;
    const std::int64_t moves = (firstError + 2 * minorSpan * (k - 1) + 2 * span) / (2 * span);
    minor += static_cast<int>(minorStep * moves);
    error = firstError + 2 * minorSpan * k - 2 * span * moves;
  }
  for (int at = first; at <= last; ++at) {
    if (error >= 0) {
      minor += minorStep;
      error += 2 * (minorSpan - span);
    } else {
      error += 2 * minorSpan;
    }
    if ((minorStep > 0 && minor >= minorLimit) || (minorStep < 0 && minor < 0)) return;
    plotAt(at, minor);
  }
}

}  // namespace

void DrawClippedLine(Graphics& graphics, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                     std::int16_t y2) {
  const auto plot = [&](int x, int y) {
    if (x >= 0 && x < kWidth && y >= 0 && y < kHeight) graphics.Plot(x, y);
  };
  int ax = x1, ay = y1, bx = x2, by = y2;
  if (ax == bx && ay == by) {
    plot(ax, ay);
    return;
  }
  if (std::abs(bx - ax) < std::abs(by - ay)) {  // steep: down the rows
    if (ay > by) {
      std::swap(ax, bx);
      std::swap(ay, by);
    }
    WalkLine(ay, ax, by, std::abs(bx - ax), bx > ax ? 1 : -1, kHeight, kWidth,
             [&](int y, int x) { plot(x, y); });
  } else {  // flat: along the columns
    if (ax > bx) {
      std::swap(ax, bx);
      std::swap(ay, by);
    }
    WalkLine(ax, ay, bx, std::abs(by - ay), by > ay ? 1 : -1, kWidth, kHeight,
             [&](int x, int y) { plot(x, y); });
  }
}

void PreviewMap(Platform& platform, std::string_view path) {
  Graphics& graphics = platform.graphics;
  graphics.Enter();
  platform.display.pictureDirectory = SplitPath(path).directory;
  {
    MapFileReader map(platform, path);
    const MapFileHeader header = map.Header();
    const std::uint16_t sectors = header.sectorCount;
    if (sectors != 0) {
      const std::uint16_t walls = map.ReadUint16(map_layout::WallCountAt(sectors));
      PreviewView view = FitView(map, sectors, walls);
      KeyEffect effect = KeyEffect::Redraw;
      do {
        if (effect == KeyEffect::Redraw) {
          map.Forget();  // every drawing reads the walls from the file again
          graphics.Clear();
          DrawWalls(graphics, map, view, sectors, walls);
          DrawStartMarker(graphics, header, view);
        }
        FlushKeyboard(platform);
        effect = ApplyKey(view, ReadPreviewKey(platform));
      } while (effect != KeyEffect::Leave);
    }
  }
  graphics.Leave();
  platform.display.pictureDirectory.clear();
}

}  // namespace gk
