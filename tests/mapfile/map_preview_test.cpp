/*
 * Tests the line drawing and the map preview by reading back the pixels they light on a virtual
 * display. Lines are compared with pixels worked out by hand and with a plain walk of the same
 * rule. For the preview, a PreviewMachine gets a map's bytes and a series of key presses; after
 * Run its pictures, clears and plots hold one entry for each Press, taken before that key acts.
 * Entry 0 is therefore the first drawing, and entry n shows what the nth key did. The presses have
 * to end with a key that leaves the preview.
 */
#include "mapfile/map_preview.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <numbers>

#include "mapfile/map_file.h"
#include "platform/keyboard.h"
#include "platform/virtual/temporary_directory.h"
#include "tests/mapfile/preview_fixture.h"
#include "tools/mapbuilder/demo_maps.h"
#include "tools/mapbuilder/map_builder.h"

namespace gk {
namespace {

using mapbuilder::MapBuilder;
using testing::LitPixels;
using testing::Picture;
using testing::Pixel;
using testing::PixelOf;
using testing::PreviewMachine;

// Draws one line on a fresh machine and returns the pixels it lit. A set hides a pixel plotted
// twice, so the number of plots is compared with its size. The ends must fit 16 bits, or the casts
// would change them.
std::set<Pixel> LineOf(int x1, int y1, int x2, int y2) {
  VirtualPlatform machine;
  std::set<Pixel> lit;
  machine.Run([&](Platform& p) {
    p.graphics.Enter();
    p.graphics.Clear();
    DrawClippedLine(p.graphics, static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y1),
                    static_cast<std::int16_t>(x2), static_cast<std::int16_t>(y2));
    lit = LitPixels(testing::PictureOf(machine.display));
  });
  EXPECT_EQ(machine.display.framebuffer.plots, lit.size()) << "each pixel plotted once";
  EXPECT_EQ(machine.display.framebuffer.plotsOutside, 0u);
  return lit;
}

// Pixels worked out by hand from the line rule.
TEST(DrawClippedLineTest, PixelsOfTheWalk) {
  // The first case traced: dx = 4 and dy = 2, so e starts at 2 * 2 - 4 = 0. At x = 1, e is not
  // negative, so y becomes 1 and e -4; at x = 2, y stays and e returns to 0; at x = 3, y becomes
  // 2. Reversed ends must light the same pixels.
  const struct {
    const char* what;
    int x1, y1, x2, y2;
    std::set<Pixel> pixels;
  } cases[] = {
      {"flat tie: e = 0 steps y", 0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
      {"flat, reversed ends", 4, 2, 0, 0, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
      {"steep tie: e = 0 steps x", 0, 0, 2, 4, {{0, 0}, {1, 1}, {1, 2}, {2, 3}, {2, 4}}},
      {"steep, reversed ends", 2, 4, 0, 0, {{0, 0}, {1, 1}, {1, 2}, {2, 3}, {2, 4}}},
      {"flat, rising", 4, 0, 0, 2, {{0, 2}, {1, 1}, {2, 1}, {3, 0}, {4, 0}}},
      {"steep, leaning left", 10, 0, 9, 3, {{10, 0}, {10, 1}, {9, 2}, {9, 3}}},
      {"diagonal", 5, 5, 8, 8, {{5, 5}, {6, 6}, {7, 7}, {8, 8}}},
      {"a single point", 3, 7, 3, 7, {{3, 7}}},
      {"a single point off the screen", -1, 7, -1, 7, {}},
      {"a point on the far corner", 639, 479, 639, 479, {{639, 479}}},
      {"enters at the top, leaves at the right", 635, -3, 645, 7, {{638, 0}, {639, 1}}},
      {"enters from above the left edge", -5, -5, 2, 2, {{0, 0}, {1, 1}, {2, 2}}},
      {"leaves at the bottom", 100, 477, 103, 483, {{100, 477}, {101, 478}, {101, 479}}},
      {"never on the screen", -100, -10, 700, -1, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LineOf(c.x1, c.y1, c.x2, c.y2), c.pixels) << c.what;
  }
}

// The ends differ by 65535 here, more than a signed 16-bit number holds, so differences and error
// terms need wider arithmetic. On the diagonal x equals y, and the screen's last row is 479, which
// leaves 480 pixels.
TEST(DrawClippedLineTest, LinesAcrossTheWholeSixteenBitRange) {
  std::set<Pixel> row;
  for (int x = 0; x < 640; ++x) row.insert({x, 0});
  EXPECT_EQ(LineOf(-32768, 0, 32767, 0), row);
  std::set<Pixel> column;
  for (int y = 0; y < 480; ++y) column.insert({639, y});
  EXPECT_EQ(LineOf(639, 32767, 639, -32768), column);
  EXPECT_EQ(LineOf(-32768, -32768, 32767, 32767).size(), 480u);
}

// The line rule walked to its end, every pixel tested on its own.
std::set<Pixel> WalkedToTheEnd(int x1, int y1, int x2, int y2) {
  // Clipping happens in plot alone: each step is walked whether it is on the screen or not, so a
  // mistake in skipping steps cannot be repeated here. The price is up to 65535 steps for one
  // line.
  std::set<Pixel> lit;
  const auto plot = [&](int x, int y) {
    if (x >= 0 && x < 640 && y >= 0 && y < 480) lit.insert({x, y});
  };
  if (x1 == x2 && y1 == y2) {
    plot(x1, y1);
  } else if (std::abs(x2 - x1) < std::abs(y2 - y1)) {
    // The walk goes downwards whichever end came first, so that ties fall the same way for a line
    // and its reverse.
    if (y1 > y2) std::swap(x1, x2), std::swap(y1, y2);
    // A vertical line gets sx = -1, but never uses it: dx is 0, so e starts at -dy, grows by 0 and
    // stays negative.
    const int sx = x2 > x1 ? 1 : -1, dy = y2 - y1, dx = std::abs(x2 - x1);
    int e = 2 * dx - dy, x = x1;
    plot(x1, y1);
    for (int y = y1 + 1; y <= y2; ++y) {
      if (e >= 0)
        x += sx, e += 2 * (dx - dy);
      else
        e += 2 * dx;
      plot(x, y);
    }
  } else {
    // Lines at exactly 45 degrees come to this branch, since the comparison above is strict. For
    // them e starts at dx and each step adds 0, so y moves with every x.
    if (x1 > x2) std::swap(x1, x2), std::swap(y1, y2);
    const int sy = y2 > y1 ? 1 : -1, dx = x2 - x1, dy = std::abs(y2 - y1);
    int e = 2 * dy - dx, y = y1;
    plot(x1, y1);
    for (int x = x1 + 1; x <= x2; ++x) {
      if (e >= 0)
        y += sy, e += 2 * (dy - dx);
      else
        e += 2 * dy;
      plot(x, y);
    }
  }
  return lit;
}

// The walk skips the steps before the screen and stops after it: the same
// pixels as walking every step, for lines of every slope, in and far out.
TEST(DrawClippedLineTest, SameAsWalkingEveryStep) {
  VirtualPlatform machine;
  // A fixed seed gives the same 3000 lines in each run, so a failure can be repeated.
  std::uint32_t seed = 12345;
  const auto next = [&](int range) {
    // The lowest bits of such a generator repeat after a few numbers, so they are shifted out
    // before the remainder is taken. Unsigned arithmetic lets the product wrap.
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(range));
  };
  // Taken in turn: 700 keeps x within -30 to 669, on or near the screen, 3000 gives lines that
  // mostly need clipping, and 65536 spreads the ends over nearly the whole 16-bit range.
  const int ranges[] = {700, 3000, 65536};
  machine.Run([&](Platform& p) {
    for (int i = 0; i < 3000; ++i) {
      const int range = ranges[i % 3];
      const auto coordinate = [&](int centre) {
        // With centre 320 and range 65536 the sum runs from -32448 to 33087, so the upper end
        // needs the clamp to survive the cast to 16 bits.
        return std::clamp(centre + next(range) - range / 2, -32768, 32767);
      };
      // Separate declarators are evaluated from left to right, which fixes the coordinate each
      // random number goes to. As arguments of one call their order would be left to the compiler.
      const int x1 = coordinate(320), y1 = coordinate(240), x2 = coordinate(320),
                y2 = coordinate(240);
      // One machine serves all the lines, so the pixels of the line before must go first.
      p.graphics.Clear();
      DrawClippedLine(p.graphics, static_cast<std::int16_t>(x1), static_cast<std::int16_t>(y1),
                      static_cast<std::int16_t>(x2), static_cast<std::int16_t>(y2));
      // A failed assertion returns from the lambda, so the first wrong line ends the test and its
      // message names the ends.
      ASSERT_EQ(LitPixels(testing::PictureOf(machine.display)), WalkedToTheEnd(x1, y1, x2, y2))
          << "(" << x1 << ", " << y1 << ") to (" << x2 << ", " << y2 << ")";
    }
  });
}

// The leftmost lit pixel of the picture's middle row: a room's left wall.
int LeftWall(const Picture& picture) {
  // The start marker also lies on row 240 in the zoom test, so the wall has to be to the left of
  // it. A row without a lit pixel gives -1, which no expected position equals.
  for (int x = 0; x < 640; ++x) {
    if (PixelOf(picture, x, 240) != 0) return x;
  }
  return -1;
}

// The scale is the larger of 1024 div 640 + 1 = 2 and 1024 div 480 + 1 = 3. The left wall is then
// at (0 - 512) div 3 + 320 = 150 and the right one at 490; the top is at 240 - 170 = 70 and the
// bottom at 410. One pixel further out must be black, which rules out a picture that is too large.
TEST(PreviewMapTest, SquareRoomAtScaleThreeInTheMiddle) {
  MapBuilder map;
  map.AddRoom(0, 0, 1024, 1024);
  map.startX = 512;
  map.startY = 512;
  PreviewMachine preview(map.Bytes());
  preview.Press(key::kEsc);
  preview.Run();
  ASSERT_EQ(preview.pictures.size(), 1u);
  const Picture& picture = preview.pictures[0];
  // 1024 div 3 = 341 pixels across, the room's middle on (320, 240).
  EXPECT_EQ(PixelOf(picture, 150, 70), 15);
  EXPECT_EQ(PixelOf(picture, 490, 70), 15);
  EXPECT_EQ(PixelOf(picture, 150, 410), 15);
  EXPECT_EQ(PixelOf(picture, 490, 410), 15);
  EXPECT_EQ(PixelOf(picture, 149, 70), 0);
  EXPECT_EQ(PixelOf(picture, 491, 410), 0);
  EXPECT_EQ(PixelOf(picture, 320, 240), 10);  // the start marker's centre
  EXPECT_EQ(preview.machine.display.mode, VideoMode::Text80x25);
}

// The disc of the start marker, the heading drawn over it.
TEST(PreviewMapTest, SectorsWithoutWallsShowOnlyTheStartMarker) {
  // HeaderOnly writes the counts without records, so the sector's 40 bytes are put in at offset
  // 22, straight after the sector count. The wall count, still 0, moves to offset 62.
  std::vector<std::uint8_t> bytes = mapbuilder::HeaderOnly(1, 0, 0);
  bytes.insert(bytes.begin() + 22, 40, 0);  // one sector record
  PreviewMachine preview(bytes);
  preview.Press(key::kEsc);
  preview.Run();
  ASSERT_EQ(preview.pictures.size(), 1u);
  const Picture& picture = preview.pictures[0];
  std::set<Pixel> expected;
  for (int dx = -1; dx <= 1; ++dx) expected.insert({320 + dx, 238});
  for (int dx = -1; dx <= 1; ++dx) expected.insert({320 + dx, 242});
  // The disc is three pixels wide on its first and last rows and five on the three between, 21
  // pixels in all; the heading's end makes 22.
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -2; dx <= 2; ++dx) expected.insert({320 + dx, 240 + dy});
  }
  expected.insert({323, 240});  // the heading's end, angle 0
  EXPECT_EQ(LitPixels(picture), expected);
  // The heading runs from the centre to 3 pixels away in colour 10 and replaces the disc's colour
  // 2 where they meet. Pixel 319, behind the centre, keeps the disc's colour.
  for (const int x : {320, 321, 322, 323}) EXPECT_EQ(PixelOf(picture, x, 240), 10);
  EXPECT_EQ(PixelOf(picture, 319, 240), 2);
  EXPECT_EQ(PixelOf(picture, 320, 239), 2);
}

// A start point whose pixel lies at the end of the 16-bit range: the disc
// and the heading around it are off the screen too, and never wrap round
// into stripes across it. At scale 3, map x 97853 is pixel 32767, 97847 is
// 32765 (its heading reaches 32768), -98752 is -32768; map y 98093 is pixel
// 32767 and -98512 is -32768.
TEST(PreviewMapTest, StartMarkerAtTheEndOfTheSixteenBitRangeStaysOffTheScreen) {
  // Angles count 2048 to the full turn: 0 points right, 512 down, 1024 left and 1536 up. Thus
  // -98752 with 1024 and -98512 with 1536 aim the heading beyond -32768, and 256 aims it beyond
  // both upper ends at once.
  const struct {
    std::int32_t x, y;
    std::uint16_t angle;
  } cases[] = {
      {97853, 512, 0},   {97847, 512, 0},     {-98752, 512, 1024}, {512, 98093, 0},
      {512, 98093, 512}, {512, -98512, 1536}, {97853, 98093, 256},
  };
  // This picture is the reference: the same room, its marker far off the screen but not near the
  // end of the range. Comparing whole pictures finds a stray pixel wherever it lands.
  MapBuilder room;
  room.AddRoom(0, 0, 1024, 1024);
  room.startX = 60000;  // pixel 20149: nothing of the marker on the screen
  PreviewMachine far(room.Bytes());
  far.Press(key::kEsc);
  far.Run();
  ASSERT_EQ(far.pictures.size(), 1u);
  for (const auto& c : cases) {
    MapBuilder map = room;
    map.startX = c.x;
    map.startY = c.y;
    map.startAngle = c.angle;
    PreviewMachine preview(map.Bytes());
    preview.Press(key::kEsc);
    preview.Run();
    ASSERT_EQ(preview.pictures.size(), 1u);
    EXPECT_TRUE(preview.pictures[0] == far.pictures[0]) << c.x << ", " << c.y << ", " << c.angle;
  }
}

TEST(PreviewMapTest, EmptyMapEntersAndLeavesAtOnce) {
  VirtualPlatform machine;
  // Starting from a mode other than the expected one lets the check below show that the mode was
  // really set.
  machine.display.mode = VideoMode::Text80x50;
  // No key is queued, so the preview must return without waiting for one, both for a map with no
  // sectors and for a file that does not exist.
  machine.Run([&](Platform& p) {
    CreateEmptyMapFile(p, "C:\\EMPTY.MAP");
    PreviewMap(p, "C:\\EMPTY.MAP");
    PreviewMap(p, "C:\\MISSING.MAP");
  });
  EXPECT_EQ(machine.display.mode, VideoMode::Text80x25);
  EXPECT_EQ(machine.display.framebuffer.clears, 0u);
  EXPECT_EQ(machine.display.framebuffer.plots, 0u);
}

TEST(PreviewMapTest, WallColoursByKind) {
  // The scale is 8, since 3584 div 480 + 1 = 8 is more than 4352 div 640 + 1 = 7. Map point (2048,
  // 1024) then falls on pixel (304, 144), and (3328, 2304) on (464, 304).
  PreviewMachine preview(mapbuilder::ArenaMap().Bytes());
  preview.Press(key::kEnter);
  preview.Run();
  const Picture& picture = preview.pictures.at(0);
  // Scale 8, the bounding box (0, 0)-(4352, 3584) centred.
  EXPECT_EQ(PixelOf(picture, 100, 16), 15);   // outer wall: one side
  EXPECT_EQ(PixelOf(picture, 304, 144), 12);  // doorway: two sides
  EXPECT_EQ(PixelOf(picture, 464, 304), 13);  // the vault's grate: blocking
  // Black, the disc, the heading and the three wall colours: no other colour may appear.
  std::set<std::uint8_t> colours(picture.begin(), picture.end());
  EXPECT_EQ(colours, (std::set<std::uint8_t>{0, 2, 10, 12, 13, 15}));

  // The tower has neither doorways nor blocking walls, so colours 12 and 13 must be missing from
  // its picture.
  PreviewMachine tower(mapbuilder::DemoMaps()[2].map.Bytes());
  tower.Press(key::kTab);
  tower.Run();
  const Picture& round = tower.pictures.at(0);
  EXPECT_EQ(std::set<std::uint8_t>(round.begin(), round.end()),
            (std::set<std::uint8_t>{0, 2, 10, 15}));
}

// A room of even coordinates at scale 2: a pan moves every pixel by exactly 60.
TEST(PreviewMapTest, EveryPanKeyMovesThePictureSixtyPixels) {
  // 480 div 480 + 1 = 2 sets the scale. The outer room covers pixels 170 to 470 across and 120 to
  // 360 down, so a shift of 60 in any direction loses nothing at the screen's edge and the two
  // sets can be compared whole.
  MapBuilder map;
  map.AddRoom(0, 0, 600, 480);
  map.AddRoom(200, 100, 400, 300);
  map.startX = 300;
  map.startY = 240;
  // A key moves the view, so the picture goes the other way: left adds 60 to x. K, M, H and P have
  // the same codes as the scan codes of the arrow keys, 4Bh, 4Dh, 48h and 50h. The digits lie as
  // on the numeric keypad, with the corners moving both ways at once.
  const struct {
    std::uint8_t code;
    bool extended;
    int dx, dy;
  } cases[] = {
      {scan::kLeft, true, 60, 0}, {'K', false, 60, 0},          {'k', false, 60, 0},
      {'4', false, 60, 0},        {scan::kRight, true, -60, 0}, {'m', false, -60, 0},
      {'6', false, -60, 0},       {scan::kUp, true, 0, 60},     {'h', false, 0, 60},
      {'8', false, 0, 60},        {scan::kDown, true, 0, -60},  {'P', false, 0, -60},
      {'2', false, 0, -60},       {'1', false, 60, -60},        {'3', false, -60, -60},
      {'7', false, 60, 60},       {'9', false, -60, 60},
  };
  for (const auto& c : cases) {
    PreviewMachine preview(map.Bytes());
    preview.Press(c.code, c.extended);
    preview.Press(key::kEsc);
    preview.Run();
    ASSERT_EQ(preview.pictures.size(), 2u);
    std::set<Pixel> moved;
    for (const auto& [x, y] : LitPixels(preview.pictures[0])) moved.insert({x + c.dx, y + c.dy});
    EXPECT_EQ(LitPixels(preview.pictures[1]), moved) << "key " << int(c.code);
    // One further clear means that the key caused exactly one redraw.
    EXPECT_EQ(preview.clears[1], preview.clears[0] + 1);
  }
}

// The zoom arithmetic, seen in where a room's left wall lands: rooms of a
// chosen width start at the scales 1, 3, 4, 6, 299 and 300.
TEST(PreviewMapTest, ZoomArithmetic) {
  // The left wall is at 320 - (width div 2) div scale. For width 1800 the scale is 1800 div 640 +
  // 1 = 3 and the wall at 320 - 300 = 20; at scale 4 it is at 320 - 225 = 95. The limit applies
  // before a zoom and not to its result: 299 still becomes 299 x 3 div 2 = 448, while 300 stays.
  const struct {
    std::int32_t width;
    std::uint8_t key;
    int leftBefore;
    int leftAfter;
  } cases[] = {
      {600, 'Y', 20, 20},     // 1 x 3 div 2 = 1
      {600, '-', 20, 20},     //
      {600, 'A', 20, 170},    // 1 becomes 2
      {1800, 'a', 20, 95},    // 3 becomes 4
      {1800, '+', 20, 95},    //
      {1920, 'A', 80, 80},    // 4 stays 4
      {3200, 'A', 54, 54},    // 6 stays 6
      {190720, 'Y', 2, 108},  // 299 becomes 448
      {191360, 'Y', 2, 2},    // 300 zooms out no further
  };
  for (const auto& c : cases) {
    MapBuilder map;
    // At scales around 300 the height of 400 shrinks to a single row, 240, which is the row
    // LeftWall reads.
    map.AddRoom(0, 0, c.width, 400);
    // The start in the middle puts the marker around pixel 320, clear of the left walls, which lie
    // at 170 or less.
    map.startX = c.width / 2;
    map.startY = 200;
    PreviewMachine preview(map.Bytes());
    preview.Press(c.key);
    preview.Press(key::kEsc);
    preview.Run();
    ASSERT_EQ(preview.pictures.size(), 2u);
    EXPECT_EQ(LeftWall(preview.pictures[0]), c.leftBefore) << c.width << " " << c.key;
    EXPECT_EQ(LeftWall(preview.pictures[1]), c.leftAfter) << c.width << " " << c.key;
    // The redraw is expected even where the scale stays the same and the picture does not change.
    EXPECT_EQ(preview.clears[1], preview.clears[0] + 1) << "a listed key redraws";
  }
}

TEST(PreviewMapTest, ResetRestoresTheFirstPictureExactly) {
  for (const std::uint8_t reset : {'C', 'c', '5'}) {
    PreviewMachine preview(mapbuilder::ArenaMap().Bytes());
    preview.Press('A');
    preview.Press('A');
    preview.Press(scan::kLeft, true);
    preview.Press('9');
    preview.Press('Y');
    preview.Press(reset);
    preview.Press(key::kEsc);
    preview.Run();
    ASSERT_EQ(preview.pictures.size(), 7u);
    // Makes sure that the five keys changed the picture, since otherwise the reset would have
    // nothing to prove.
    EXPECT_NE(preview.pictures[5], preview.pictures[0]);
    EXPECT_TRUE(preview.pictures[6] == preview.pictures[0]) << "reset with " << reset;
  }
}

// Nothing of the map is kept between drawings: a wall moved in the file
// while the preview shows is drawn where it now stands.
TEST(PreviewMapTest, EveryRedrawReadsTheWallsAgain) {
  // The outer room keeps the bounding box, and so the scale and the centre, the same while the
  // inner room moves. A changed pixel can then come only from walls read anew.
  const auto roomWithInner = [](std::int32_t inner) {
    MapBuilder map;
    map.AddRoom(0, 0, 1024, 1024);
    map.AddRoom(inner, inner, inner + 256, inner + 256);
    return map.Bytes();
  };
  PreviewMachine preview(roomWithInner(256));
  // The check stands in the queue ahead of the first key, so the file changes after the first
  // drawing and before the redraw.
  preview.machine.PushCheck(
      [&] { testing::WriteBytes(preview.machine.HostPath("MAPS/TEST.MAP"), roomWithInner(512)); });
  // The reset key redraws without a pan or a zoom, as the view is still the first one.
  preview.Press('5');
  preview.Press(key::kEsc);
  preview.Run();
  ASSERT_EQ(preview.pictures.size(), 2u);
  // Scale 3: map 256 is pixel 235 across, 512 is 320, 768 is 405.
  EXPECT_EQ(PixelOf(preview.pictures[0], 235, 240), 15);
  EXPECT_EQ(PixelOf(preview.pictures[1], 235, 240), 0);
  EXPECT_EQ(PixelOf(preview.pictures[1], 405, 240), 15);
}

TEST(PreviewMapTest, UnlistedKeysRedrawNothing) {
  PreviewMachine preview(mapbuilder::ArenaMap().Bytes());
  preview.Press(scan::kF1, true);  // 3Bh, ";"
  preview.Press('Z');
  preview.Press(scan::AltLetter('I'), true);
  preview.Press(' ');
  preview.Press(key::kEsc);
  preview.Run();
  ASSERT_EQ(preview.clears.size(), 5u);
  EXPECT_EQ(preview.clears[0], 1u);
  // Equal clears and plots show that nothing was drawn again; equal pictures would not, since a
  // redraw of the same view looks the same.
  for (std::size_t i = 1; i < 5; ++i) {
    EXPECT_EQ(preview.clears[i], preview.clears[0]);
    EXPECT_EQ(preview.plots[i], preview.plots[0]);
  }
}

TEST(PreviewMapTest, KeysPressedWhileDrawingAreDropped) {
  PreviewMachine preview(mapbuilder::ArenaMap().Bytes());
  preview.machine.PushKey('A');  // waiting before the first drawing ends
  preview.machine.PushKey('A');
  preview.Press(key::kEsc);
  preview.Run();
  // A listed key clears the screen again even when the scale stays, so one clear proves that
  // neither A was acted on.
  EXPECT_EQ(preview.machine.display.framebuffer.clears, 1u);
}

// Hostile files: every read is at the positions the counts give, the bytes
// past the end are zeros, and nothing is drawn outside the picture.
TEST(PreviewMapTest, HostileMapsNeitherCrashNorDrawOutside) {
  // The header promises 65535 sectors of 40 bytes, while the file ends at 30 bytes.
  std::vector<std::uint8_t> manySectors = mapbuilder::HeaderOnly(65535, 0, 0);
  manySectors.resize(30, 0);

  MapBuilder room;
  room.AddRoom(0, 0, 1024, 1024);
  room.AddSprite(21, 1, 1);
  std::vector<std::uint8_t> moreWalls = room.Bytes();
  // With one sector, the wall count is at offset 22 + 40 = 62, low byte first.
  moreWalls[22 + 40] = 0xFF;  // 65535 walls promised, 4 held
  moreWalls[23 + 40] = 0xFF;

  MapBuilder farPoints = room;
  for (mapbuilder::Wall& wall : farPoints.walls) wall.nextPoint = 65535;

  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  MapBuilder huge;
  // The width is 2^32 - 1, which reads as -1 when cut to a signed 32-bit number, so a scale worked
  // out from it in 32 bits would be wrong.
  huge.AddSector({{kMin, kMin}, {kMax, kMin}, {kMax, kMax}, {kMin, kMax}});
  huge.AddSector({{kMin + 7, 0}, {kMax - 3, 5}, {0, kMin + 1}});
  huge.startX = kMax;
  huge.startY = kMin;
  huge.startAngle = 0xFFFF;

  MapBuilder wide;
  // The width is 4,000,000,000: it fits 32 bits without a sign but turns negative with one.
  wide.AddSector({{-2'000'000'000, 0}, {2'000'000'000, 0}, {0, 1'900'000'000}});

  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"65535 sectors in 30 bytes", manySectors},
      {"more walls promised than held", moreWalls},
      {"next points of 65535", farPoints.Bytes()},
      {"coordinates at both ends of 32 bits", huge.Bytes()},
      {"a bounding box wider than 2^31", wide.Bytes()},
  };
  for (const auto& c : cases) {
    PreviewMachine preview(c.bytes);
    // The keys zoom both ways, pan in several directions and reset, so that each file is also
    // drawn away from its first view. They are 14 + 1 + 1 + 6 + 1 + 1 + 1 = 25, the number of
    // pictures expected.
    for (int i = 0; i < 14; ++i) preview.Press('A');
    preview.Press(scan::kLeft, true);
    preview.Press('3');
    for (int i = 0; i < 6; ++i) preview.Press('Y');
    preview.Press('7');
    preview.Press('C');
    preview.Press(key::kEsc);
    preview.Run();
    EXPECT_EQ(preview.pictures.size(), 25u) << c.what;
    EXPECT_EQ(preview.machine.display.framebuffer.plotsOutside, 0u) << c.what;
    EXPECT_EQ(preview.machine.display.mode, VideoMode::Text80x25) << c.what;
  }
}

// The first picture of a map lights every wall end point that lies on the
// screen, uses only the preview's colours, and has the start marker where
// the position rule puts it. Positions are worked out here in 64 bits from
// the map's bytes.
void ExpectFirstPicture(const std::vector<std::uint8_t>& bytes, const std::string& name) {
  PreviewMachine preview(bytes);
  preview.Press(key::kEsc);
  preview.Run();
  ASSERT_EQ(preview.pictures.size(), 1u) << name;
  const Picture& picture = preview.pictures[0];

  const auto i16 = [&](std::size_t at) {
    return static_cast<std::int16_t>(bytes[at] | bytes[at + 1] << 8);
  };
  const auto i32 = [&](std::size_t at) {
    // The top byte is made unsigned before the shift, as an int could not hold a value of 80h or
    // more moved up by 24 bits.
    return static_cast<std::int32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                     static_cast<std::uint32_t>(bytes[at + 3]) << 24);
  };
  // The counts have no sign, so they go through 16 unsigned bits; 40000 would otherwise become a
  // huge number of records. Sector records take 40 bytes from offset 22 and wall records 32, so
  // five sectors put the wall count at 222 and the first wall at 224.
  const std::size_t sectors = static_cast<std::uint16_t>(i16(20));
  const std::size_t walls = static_cast<std::uint16_t>(i16(22 + 40 * sectors));
  const std::size_t firstWall = 24 + 40 * sectors;
  // The limits start crossed over, so the first wall replaces them. This relies on coordinates
  // within ten million of zero.
  std::int64_t minX = 10'000'000, maxX = -10'000'000, minY = 10'000'000, maxY = -10'000'000;
  for (std::size_t i = 0; i < walls; ++i) {
    minX = std::min<std::int64_t>(minX, i32(firstWall + 32 * i));
    maxX = std::max<std::int64_t>(maxX, i32(firstWall + 32 * i));
    minY = std::min<std::int64_t>(minY, i32(firstWall + 32 * i + 4));
    maxY = std::max<std::int64_t>(maxY, i32(firstWall + 32 * i + 4));
  }
  // Adding 1 after the division keeps the scale from being 0 for a small map and makes the whole
  // box fit: a width of 640 gives scale 2, not 1.
  const std::int64_t scale = std::max((maxX - minX) / 640 + 1, (maxY - minY) / 480 + 1);
  const auto screenX = [&](std::int64_t x) { return (x - minX - (maxX - minX) / 2) / scale + 320; };
  const auto screenY = [&](std::int64_t y) { return (y - minY - (maxY - minY) / 2) / scale + 240; };
  const auto onScreen = [](std::int64_t x, std::int64_t y) {
    return x >= 0 && x < 640 && y >= 0 && y < 480;
  };
  int endPoints = 0;
  for (std::size_t i = 0; i < walls; ++i) {
    const std::int64_t x = screenX(i32(firstWall + 32 * i));
    const std::int64_t y = screenY(i32(firstWall + 32 * i + 4));
    if (!onScreen(x, y)) continue;
    ++endPoints;
    EXPECT_NE(PixelOf(picture, static_cast<int>(x), static_cast<int>(y)), 0)
        << name << " wall " << i;
  }
  // Without an end point on the screen the loop above would have checked nothing and passed.
  EXPECT_GT(endPoints, 0) << name;
  const std::set<std::uint8_t> allowed = {0, 2, 10, 12, 13, 15};
  for (const std::uint8_t colour : std::set<std::uint8_t>(picture.begin(), picture.end())) {
    EXPECT_TRUE(allowed.contains(colour)) << name << " colour " << int(colour);
  }
  const std::int64_t px = screenX(i32(4));
  const std::int64_t py = screenY(i32(8));
  const double angle = static_cast<std::uint16_t>(i16(16)) * std::numbers::pi / 1024;
  // The heading is 3 pixels long and rounded to the nearest pixel: angle 256 is an eighth of a
  // turn, 3 * cos = 2.12, so its end is at (+2, +2), down and to the right.
  const std::int64_t hx = px + std::lround(3 * std::cos(angle));
  const std::int64_t hy = py + std::lround(3 * std::sin(angle));
  ASSERT_TRUE(onScreen(px, py)) << name;
  for (int dy = -2; dy <= 2; ++dy) {
    // The disc's rows at -2 and 2 reach one pixel to each side, the others two.
    const int reach = std::abs(dy) == 2 ? 1 : 2;
    for (int dx = -reach; dx <= reach; ++dx) {
      const std::uint8_t colour =
          PixelOf(picture, static_cast<int>(px + dx), static_cast<int>(py + dy));
      // Colour 10 is allowed throughout the disc because the heading crosses it in a direction
      // that depends on the map.
      EXPECT_TRUE(colour == 2 || colour == 10) << name << " marker " << dx << "," << dy;
    }
  }
  EXPECT_EQ(PixelOf(picture, static_cast<int>(px), static_cast<int>(py)), 10) << name;
  EXPECT_EQ(PixelOf(picture, static_cast<int>(hx), static_cast<int>(hy)), 10) << name;
}

TEST(RealMapsTest, FirstPictureOfEveryMap) {
  const std::filesystem::path maps = GK_SHARED_MAPS;
  if (!std::filesystem::is_directory(maps)) GTEST_SKIP() << "no public maps in " << maps;
  for (const char* name : {"CONAM.MAP", "CONCAVE.MAP", "DEBUG.MAP", "GERMAN.MAP", "HEIGHTS.MAP",
                           "MULTISTA.MAP", "PORTREN1.MAP", "SEWER.MAP", "SIMPLE0.MAP", "ZOO.MAP"}) {
    // A failed assertion in the helper returns from the helper only, so the remaining maps are
    // still checked.
    ExpectFirstPicture(testing::Bytes(maps / name), name);
  }
}

// The same on the maps the repository makes, which every clone has.
TEST(GeneratedMapsTest, FirstPictureOfEveryMap) {
  for (const mapbuilder::DemoMap& map : mapbuilder::DemoMaps()) {
    ExpectFirstPicture(map.map.Bytes(), map.hostName);
  }
}

// RGB pixels of a PNG file, empty when it cannot be read.
std::vector<std::uint8_t> ReadPng(const std::filesystem::path& file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) return {};
  // The format has to be set before the size is asked for: PNG_IMAGE_SIZE counts the bytes of the
  // chosen format, here three to a pixel.
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
  return pixels;
}

// The first picture of the demo arena, checked by eye once and kept as a
// PNG. GK_UPDATE_GOLDEN=1 writes it anew.
TEST(PreviewMapTest, ArenaFirstPictureMatchesTheGoldenPng) {
  PreviewMachine preview(mapbuilder::ArenaMap().Bytes());
  preview.Press(key::kEsc);
  preview.Run();
  VirtualPlatform shown;
  // The preview has gone back to text mode by now, so its captured picture is copied into the
  // framebuffer of a second machine to be saved.
  std::copy(preview.pictures.at(0).begin(), preview.pictures.at(0).end(),
            shown.display.framebuffer.pixels.begin());
  // The picture holds colour numbers only; the PNG needs the palette to turn them into RGB.
  LoadDefaultPalette(shown.display.dac);
  const std::filesystem::path golden = std::filesystem::path(GK_GOLDEN_DIR) / "arena_preview.png";
  // A newly written file is still compared below, which checks that it can be read back.
  if (std::getenv("GK_UPDATE_GOLDEN") != nullptr) {
    ASSERT_TRUE(shown.SavePng(golden));
  }
  TemporaryDirectory folder;
  ASSERT_TRUE(shown.SavePng(folder.Path() / "arena.png"));
  const std::vector<std::uint8_t> expected = ReadPng(golden);
  ASSERT_FALSE(expected.empty()) << "cannot read " << golden;
  // Both sides are compared as decoded pixels, so a different compression of the same picture
  // makes no difference.
  EXPECT_TRUE(ReadPng(folder.Path() / "arena.png") == expected)
      << "the picture differs from " << golden << "; see " << folder.Path();
}

}  // namespace
}  // namespace gk
