/*
 * Tests the counting of a map's contents and the screen that shows the counts. Maps come from the
 * builder, from hand-cut bytes or from folders of map files, and are read through a virtual
 * machine's drive as the program would read them. Counting tests compare the returned record field
 * by field; screen tests queue a check ahead of the key that ends the display, so the check sees
 * the screen while it waits. The object counts are indexed by row of one table that holds weapons,
 * ammunition, items and creatures in that order.
 */
#include "mapfile/map_statistics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "mapfile/map_file.h"
#include "platform/keyboard.h"
#include "platform/virtual/temporary_directory.h"
#include "platform/virtual/virtual_platform.h"
#include "tests/mapfile/map_fixture.h"
#include "tests/support/golden_screen.h"
#include "tests/support/host_files.h"
#include "tools/mapbuilder/demo_maps.h"
#include "tools/mapbuilder/map_builder.h"

namespace gk {
namespace {

using mapbuilder::MapBuilder;
using testing::WriteBytes;

// Rows of the object table, by their place in it.
constexpr int kFirstWeapon = 0;
// Rows count from 0: the screen lists nine weapons (0 to 8), seven kinds of ammunition (9 to 15),
// eight items (16 to 23) and fourteen creatures (24 to 37).
constexpr int kThirdWeapon = 2;
constexpr int kFirstAmmunition = 9;
constexpr int kLastItem = 23;
constexpr int kThirdCreature = 26;
constexpr int kLastCreature = 37;

// Puts the bytes on the virtual drive C as a map file and counts it there. The host path and the
// DOS path name the same file, so they must be changed together.
MapStatistics CountBytes(const std::vector<std::uint8_t>& bytes) {
  VirtualPlatform machine;
  WriteBytes(machine.HostPath("MAPS/TEST.MAP"), bytes);
  MapStatistics statistics;
  machine.Run([&](Platform& p) { statistics = CountMapObjects(p, "C:\\MAPS\\TEST.MAP"); });
  return statistics;
}

TEST(CountMapObjectsTest, EmptyMapCountsNothing) {
  VirtualPlatform machine;
  MapStatistics statistics;
  // A value left from before must not survive: the result replaces the whole record, and the 9 has
  // to become 0.
  statistics.secretCount = 9;
  machine.Run([&](Platform& p) {
    CreateEmptyMapFile(p, "C:\\EMPTY.MAP");
    statistics = CountMapObjects(p, "C:\\EMPTY.MAP");
  });
  EXPECT_EQ(statistics.sectorCount, 0);
  EXPECT_EQ(statistics.wallCount, 0);
  EXPECT_EQ(statistics.spriteCount, 0);
  EXPECT_EQ(statistics.secretCount, 0);
  EXPECT_EQ(statistics.cooperativeStarts, 0);
  EXPECT_EQ(statistics.deathmatchStarts, 0);
  EXPECT_EQ(statistics.objectCounts, (std::array<std::uint8_t, kObjectRows>{}));
}

TEST(CountMapObjectsTest, StartsRespawnsCreaturesAndSecrets) {
  // Four rooms of four walls each make the 16 walls expected below; Join leaves that number as it
  // is. The tag 32767 marks a secret, which two of the rooms have.
  MapBuilder map;
  map.AddRoom(0, 0, 1024, 1024);
  map.AddRoom(1024, 0, 2048, 1024, 32767);  // secret
  map.AddRoom(0, 1024, 1024, 2048, -1);     // FFFFh: no secret
  map.AddRoom(1024, 1024, 2048, 2048, 32767);
  map.Join();
  // A player start is told by the low byte of its low tag: 256 is 0100h and counts like 0, 257 is
  // 0101h and counts like 1. A sprite with tile 9 counts as the object whose tile its high tag
  // names, so tag 21 adds a first weapon though no sprite here has tile 21 itself.
  const struct {
    std::int16_t tile;
    std::int16_t lowTag;
    std::int16_t highTag;
  } sprites[] = {
      {3845, 0, 0},    // deathmatch start
      {3845, 1, 0},    // cooperative start
      {3845, 256, 0},  // low byte 0: deathmatch
      {3845, 257, 0},  // low byte 1: cooperative
      {3845, 2, 0},    // no start of either kind
      {9, 0, 21},      // respawn of the first weapon
      {9, 0, 3845},    // a respawned player start counts nothing
      {9, 0, 9},       // nor does a respawned respawn marker
      {9, 0, 2000},    // unlisted high tag
      {4945, 0, 0},    // the third creature row's three tiles
      {4946, 0, 0},    //
      {4983, 0, 0},    //
      {22, 0, 0},      // third weapon
      {40, 5, 7},      // tags of ordinary objects do not matter
      {5595, 0, 0},    // last item
      {5015, 0, 0},    // last creature
      {1, 0, 0},       // unlisted tiles
      {0, 0, 0},       //
      {-1, 0, 0},      //
  };
  for (const auto& s : sprites) map.AddSprite(s.tile, 512, 512, s.lowTag, s.highTag);
  const MapStatistics statistics = CountBytes(map.Bytes());
  EXPECT_EQ(statistics.sectorCount, 4);
  EXPECT_EQ(statistics.wallCount, 16);
  // The sprite count takes in all 19 entries, also those that fall into no other count.
  EXPECT_EQ(statistics.spriteCount, std::size(sprites));
  EXPECT_EQ(statistics.secretCount, 2);
  EXPECT_EQ(statistics.deathmatchStarts, 2);
  EXPECT_EQ(statistics.cooperativeStarts, 2);
  std::array<std::uint8_t, kObjectRows> expected{};
  expected[kFirstWeapon] = 1;
  expected[kThirdWeapon] = 1;
  expected[kFirstAmmunition] = 1;
  expected[kLastItem] = 1;
  // Three different tiles share this row, and each adds one to it.
  expected[kThirdCreature] = 3;
  expected[kLastCreature] = 1;
  EXPECT_EQ(statistics.objectCounts, expected);
}

TEST(CountMapObjectsTest, DemoArena) {
  const MapStatistics statistics = CountBytes(mapbuilder::ArenaMap().Bytes());
  EXPECT_EQ(statistics.sectorCount, 5);
  EXPECT_EQ(statistics.wallCount, 28);
  EXPECT_EQ(statistics.spriteCount, 18);
  EXPECT_EQ(statistics.secretCount, 1);
  EXPECT_EQ(statistics.deathmatchStarts, 3);
  EXPECT_EQ(statistics.cooperativeStarts, 2);
  // The objects add up to 13, and with the five player starts they account for all 18 sprites.
  std::array<std::uint8_t, kObjectRows> expected{};
  expected[kFirstWeapon] = 2;  // one of them respawned
  expected[kThirdWeapon] = 1;
  expected[kFirstAmmunition] = 2;
  expected[16] = 1;
  expected[17] = 1;
  expected[kLastItem] = 1;
  expected[24] = 3;
  expected[kThirdCreature] = 2;
  EXPECT_EQ(statistics.objectCounts, expected);
}

TEST(CountMapObjectsTest, EightBitCountersWrap) {
  MapBuilder map;
  map.AddRoom(0, 0, 1024, 1024);
  // Each count goes past what eight bits hold: 258 leaves 2, 256 leaves 0, and 300 leaves 44. The
  // totals of sprites, 258 + 256 = 514, and of sectors, 1 + 300 = 301, are wider and stay whole.
  for (int i = 0; i < 258; ++i) map.AddSprite(21, 512, 512);
  for (int i = 0; i < 256; ++i) map.AddSprite(3845, 512, 512, 1);
  for (int i = 0; i < 300; ++i) map.AddSector({{0, 0}, {1, 0}, {1, 1}}, 32767);
  const MapStatistics statistics = CountBytes(map.Bytes());
  EXPECT_EQ(statistics.objectCounts[kFirstWeapon], 2);
  EXPECT_EQ(statistics.cooperativeStarts, 0);
  EXPECT_EQ(statistics.secretCount, 300 - 256);
  EXPECT_EQ(statistics.spriteCount, 514);
  EXPECT_EQ(statistics.sectorCount, 301);
}

// Counts that promise records the file lacks: the missing bytes read as
// zeros, which are no secret and no object.
TEST(CountMapObjectsTest, CountsPastTheEndReadZeros) {
  // The wall count would be at 22 + 40 * 65535 = 2621422, far beyond the 30 bytes, and so reads as
  // 0. The sector count itself is reported as the header gives it.
  std::vector<std::uint8_t> bytes = mapbuilder::HeaderOnly(65535, 0, 0);
  bytes.resize(30, 0);
  const MapStatistics statistics = CountBytes(bytes);
  EXPECT_EQ(statistics.sectorCount, 65535);
  EXPECT_EQ(statistics.wallCount, 0);
  EXPECT_EQ(statistics.spriteCount, 0);
  EXPECT_EQ(statistics.secretCount, 0);

  MapBuilder map;
  map.AddSprite(21, 0, 0);
  std::vector<std::uint8_t> cut = map.Bytes();
  // Without sectors the wall count follows the sector count directly, at offsets 22 and 23. The
  // promised walls push the sprite count to 24 + 32 * 65535 = 2097144, past the end, so the one
  // sprite in the file is not seen.
  cut[22] = 0xFF;  // 65535 walls
  cut[23] = 0xFF;
  const MapStatistics promised = CountBytes(cut);
  EXPECT_EQ(promised.wallCount, 65535);
  EXPECT_EQ(promised.spriteCount, 0);
}

// The frame light blue, the title white on blue, headings white, object
// rows light grey, general rows light red; on a screen cleared to black on
// black, so that every painted cell shows.
const testing::AttributeLegend kStatisticsLegend = {{' ', 0x00}, {'o', 0x07}, {'b', 0x09},
                                                    {'T', 0x1F}, {'H', 0x0F}, {'r', 0x0C}};

// The whole screen of the demo arena: frame, headings, the object rows with
// their colons lined up, the general rows and the start counts one higher.
TEST(ShowMapStatisticsTest, ArenaScreen) {
  VirtualPlatform machine;
  WriteBytes(machine.HostPath("MAPS/ARENA.MAP"), mapbuilder::ArenaMap().Bytes());
  // The check is queued before the key, because the display ends once the key is read. The first
  // picture gives the characters and the second the attribute of each cell, in the letters of the
  // legend.
  machine.PushCheck([&] {
    EXPECT_SCREEN(machine.display, R"(
 1|┌────────┤Weapons├───────┬────Statistics of ARENA────┬──────┤Creatures├───────┐
 2|│                        │                           │                        │
 3|│      Slingbow: 2       │   Size -> 1 Kilobytes     │                        │
 4|│       Nailgun: 0       │                           │       Bog imps: 3      │
 5|│         Flail: 1       │   Sectors:  5/1024        │        Wardens: 0      │
 6|│      Harpoons: 0       │   Sprites:  18/4096       │            Mok: 2      │
 7|│      Firepike: 0       │     Walls:  28/8192       │            Vex: 0      │
 8|│     Thunderer: 0       │   Secrets:  1             │            Gak: 0      │
 9|│      Spitters: 0       │                           │        Skulker: 0      │
10|│    Frost lash: 0       │   Cooperate starts:  3    │     Tunnel hag: 0      │
11|│        Scythe: 0       │   Gorvmatch starts:  4    │     Ash wraith: 0      │
12|│                        │                           │ Brass sentinel: 0      │
13|├──────┤Ammunition├──────┼───────┤Item Count├────────┤    Bone golems: 0      │
14|│                        │                           │    Lamp beetle: 0      │
15|│                        │                           │    Drowned kin: 0      │
16|│   Slingbow bolt: 2     │            Balm: 1        │          Gnarl: 0      │
17|│  Nail cartridge: 0     │         Lantern: 1        │      Fen witch: 0      │
18|│      Flail ball: 0     │         Amulets: 0        │                        │
19|│    Harpoon pack: 0     │      Iron shirt: 0        │                        │
20|│      Pike flask: 0     │       Rope coil: 0        │                        │
21|│   Thunder stone: 0     │       Star maps: 0        │                        │
22|│     Spitter jar: 0     │     Spirit lamp: 0        │                        │
23|│                        │          Sigils: 1        │                        │
24|│                        │                           │                        │
25|└────────────────────────┴───────────────────────────┴────────────────────────┘
)",
                  R"(
 1|bbbbbbbbbbHHHHHHHbbbbbbbbbbbbbTTTTTTTTTTTTTTTTTTTbbbbbbbbbbbbHHHHHHHHHbbbbbbbbb
 2|b                        b                           b                        b
 3|b     ooooooooooooo      b  rrrrrrrrrrrrrrrrrrrrr    b                        b
 4|b      oooooooooooo      b                           b      ooooooooooooo     b
 5|b        oooooooooo      b  rrrrrrrrrrrrrrrrrr       b       oooooooooooo     b
 6|b     ooooooooooooo      b  rrrrrrrrrrrrrrrrrrr      b           oooooooo     b
 7|b     ooooooooooooo      b  rrrrrrrrrrrrrrrrrrr      b           oooooooo     b
 8|b    oooooooooooooo      b  rrrrrrrrrrrrr            b           oooooooo     b
 9|b     ooooooooooooo      b                           b       oooooooooooo     b
10|b   ooooooooooooooo      b  rrrrrrrrrrrrrrrrrrrrrr   b    ooooooooooooooo     b
11|b       ooooooooooo      b  rrrrrrrrrrrrrrrrrrrrrr   b    ooooooooooooooo     b
12|b                        b                           booooooooooooooooooo     b
13|bbbbbbbbHHHHHHHHHHbbbbbbbbbbbbbbbbHHHHHHHHHHbbbbbbbbbb   oooooooooooooooo     b
14|b                        b                           b   oooooooooooooooo     b
15|b                        b                           b   oooooooooooooooo     b
16|b  oooooooooooooooooo    b           ooooooooo       b         oooooooooo     b
17|b ooooooooooooooooooo    b        oooooooooooo       b     oooooooooooooo     b
18|b     ooooooooooooooo    b        oooooooooooo       b                        b
19|b   ooooooooooooooooo    b     ooooooooooooooo       b                        b
20|b     ooooooooooooooo    b      oooooooooooooo       b                        b
21|b  oooooooooooooooooo    b      oooooooooooooo       b                        b
22|b    oooooooooooooooo    b    oooooooooooooooo       b                        b
23|b                        b         ooooooooooo       b                        b
24|b                        b                           b                        b
25|bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb
)",
                  kStatisticsLegend);
  });
  machine.PushExtended(scan::kF1);  // one whole key, its scan code too
  machine.Run([](Platform& p) {
    p.video.SetMode(VideoMode::Text80x25);
    // The attributes are set to 0 after the mode, so a cell that the display leaves alone keeps
    // 00h and appears as a blank in the second picture. Without this, an unpainted cell could pass
    // for a light grey one.
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) p.display.text.Attribute(column, row) = 0;
    }
    ShowMapStatistics(p, "C:\\MAPS\\ARENA.MAP");
  });
  // An extended key arrives as two codes. If only the first were read, the second would remain and
  // be taken for the next key.
  EXPECT_EQ(machine.keyboard.Remaining(), 0u);
}

// The start counts are shown one higher than counted, so a map without any player start shows 1
// for both kinds. The size is given as 1 kilobyte even for a map with no records.
TEST(ShowMapStatisticsTest, EmptyMapShowsOneStartOfEachKind) {
  VirtualPlatform machine;
  machine.PushCheck([&] {
    EXPECT_EQ(machine.Text(30, 3, 19), "Size -> 1 Kilobytes");
    EXPECT_EQ(machine.Text(30, 5, 16), "Sectors:  0/1024");
    EXPECT_EQ(machine.Text(30, 6, 16), "Sprites:  0/4096");
    EXPECT_EQ(machine.Text(30, 7, 16), "  Walls:  0/8192");
    EXPECT_EQ(machine.Text(30, 8, 11), "Secrets:  0");
    EXPECT_EQ(machine.Text(30, 10, 20), "Cooperate starts:  1");
    EXPECT_EQ(machine.Text(30, 11, 20), "Gorvmatch starts:  1");
    // The position found counts from 0, so 31 means column 32: the title has 17 characters and
    // starts at 40 - 17 div 2 = 32.
    EXPECT_EQ(machine.Text(1, 1, 80).find("Statistics of NEW"), 31u);
  });
  machine.PushKey(key::kEsc);
  machine.Run([](Platform& p) {
    CreateEmptyMapFile(p, "C:\\NEW.MAP");
    ShowMapStatistics(p, "C:\\NEW.MAP");
  });
}

// The title holds the file name without directory and extension, cut to 30
// characters, centred on column 40. DOS opens a name longer than 8 as its
// first 8, but the title shows the name as the path gives it. The frame's
// junctions come after the title and stand over a long one.
TEST(ShowMapStatisticsTest, TitleNamesTheFileAsThePathGivesIt) {
  // The title starts at 40 less half its length: "Statistics of LONGNAMEFILE" has 26 characters
  // and starts at column 27, and the longest, 14 + 30 = 44, at 18. The junctions C3h, C2h, C2h and
  // B4h then replace its characters at columns 18, 26, 54 and 61. The literal is broken after the
  // second C2h because a hex escape would take the following E as another digit.
  const struct {
    const char* path;
    int column;
    const char* row;
  } cases[] = {
      {"C:\\MAPS\\LONGNAMEFILE.MAP", 27, "Statistics of LONGNAMEFILE"},
      {"C:\\MAPS\\LONGNAMEFILEWITHFAR_MORE_THAN_THIRTY.MAP", 18,
       "\xC3tatisti\xC2s of LONGNAMEFILEWITHFAR_MO\xC2"
       "E_THAN\xB4"},
      {"C:/MAPS/LONGNAME", 29, "Statistics of LONGNAME"},
  };
  for (const auto& c : cases) {
    VirtualPlatform machine;
    // Both files are needed: the first two paths open LONGNAME.MAP, since DOS cuts the name to
    // eight characters, and the third has no extension.
    WriteBytes(machine.HostPath("MAPS/LONGNAME.MAP"), mapbuilder::HeaderOnly(0, 0, 0));
    WriteBytes(machine.HostPath("MAPS/LONGNAME"), mapbuilder::HeaderOnly(0, 0, 0));
    const std::string row = c.row;
    machine.PushCheck([&] {
      EXPECT_EQ(machine.Text(c.column, 1, static_cast<int>(row.size())), row) << c.path;
      // The colour is read one cell further on, because a junction of the frame may stand on the
      // title's first cell.
      EXPECT_EQ(machine.display.text.Attribute(c.column + 1, 1), 0x1F) << c.path;
    });
    machine.PushKey(key::kEsc);
    machine.Run([&](Platform& p) { ShowMapStatistics(p, c.path); });
  }
}

// The public maps: every version-7 map is accepted and counted; the others
// are refused. Expected counts were worked out from the files' bytes.
TEST(RealMapsTest, ValidationAndCounts) {
  const std::filesystem::path maps = GK_SHARED_MAPS;
  if (!std::filesystem::is_directory(maps)) GTEST_SKIP() << "no public maps in " << maps;
  TemporaryDirectory driveC;
  // The public maps are mounted as drive D, and C is an empty temporary folder.
  VirtualPlatform machine({{'C', driveC.Path()}, {'D', maps}});
  const struct {
    const char* name;
    bool valid;
    std::uint16_t sectors;
    std::uint16_t walls;
    std::uint16_t sprites;
  } cases[] = {
      {"CONAM.MAP", true, 54, 419, 44},   {"CONCAVE.MAP", true, 1, 21, 0},
      {"DEBUG.MAP", true, 10, 49, 0},     {"GERMAN.MAP", true, 17, 85, 0},
      {"HEIGHTS.MAP", true, 5, 32, 0},    {"MULTISTA.MAP", true, 34, 157, 3},
      {"PORTREN1.MAP", true, 31, 127, 0}, {"SEWER.MAP", true, 441, 3468, 762},
      {"SIMPLE0.MAP", true, 20, 94, 0},   {"ZOO.MAP", true, 228, 1387, 250},
      {"V8.MAP", false, 0, 0, 0},         {"V9.MAP", false, 0, 0, 0},
      {"OTHER.MAP", false, 0, 0, 0},
  };
  MapStatistics sewer;
  machine.Run([&](Platform& p) {
    for (const auto& c : cases) {
      const std::string path = std::string("D:\\") + c.name;
      // A wrong answer stops the whole run, as the assertion returns from the lambda.
      ASSERT_EQ(IsValidMapFile(p, path), c.valid) << c.name;
      if (!c.valid) continue;
      const MapStatistics statistics = CountMapObjects(p, path);
      EXPECT_EQ(statistics.sectorCount, c.sectors) << c.name;
      EXPECT_EQ(statistics.wallCount, c.walls) << c.name;
      EXPECT_EQ(statistics.spriteCount, c.sprites) << c.name;
      // None of the accepted maps holds a secret or a player start, so tiles and tags used for
      // other purposes must not be mistaken for them.
      EXPECT_EQ(statistics.secretCount, 0) << c.name;
      EXPECT_EQ(statistics.cooperativeStarts + statistics.deathmatchStarts, 0) << c.name;
    }
    sewer = CountMapObjects(p, "D:\\SEWER.MAP");
  });
  // SEWER holds weapons, ammunition and items, no creatures; its 14 respawn
  // markers bring tiles 2000 and 2001, which no row lists.
  const std::array<std::uint8_t, kObjectRows> expected = {0, 5, 2, 1, 0, 0, 1, 1, 1, 15, 11, 8, 11,
                                                          0, 0, 0, 9, 4, 1, 4, 3, 5, 0,  0,  0, 0,
                                                          0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  0,  0};
  // The rows add up to 82 objects, 11 weapons, 45 ammunition and 26 items, out of 762 sprites; the
  // rest have tiles that no row lists.
  EXPECT_EQ(sewer.objectCounts, expected);
}

// The maps the repository makes, which every clone has: each version-7 map
// is accepted and counted as its builder made it; other versions and a text
// file are refused.
TEST(GeneratedMapsTest, ValidationAndCounts) {
  TemporaryDirectory drive;
  VirtualPlatform machine({{'C', drive.Path()}});
  // Keeps the builder next to the file name, so that the expected counts come from the builder's
  // own lists and need no change when a demo map does.
  struct Case {
    std::string name;
    MapBuilder map;
    bool valid;
  };
  std::vector<Case> cases;
  for (mapbuilder::DemoMap& demo : mapbuilder::DemoMaps()) {
    cases.push_back({demo.dosName + ".MAP", demo.map, true});
  }
  // These are copies of the arena with nothing but the version changed, and the arena itself is
  // accepted, so a refusal can come only from the version.
  for (const std::int32_t version : {6, 8, 9}) {
    MapBuilder other = mapbuilder::ArenaMap();
    other.version = version;
    cases.push_back({"V" + std::to_string(version) + ".MAP", other, false});
  }
  // The files go straight into the host folder behind drive C, under DOS names, and must be there
  // before the machine runs.
  for (const Case& c : cases) ASSERT_TRUE(c.map.WriteTo(drive.Path() / c.name)) << c.name;
  testing::WriteHostFile(drive.Path() / "TEXT.MAP", "Not a map at all, only some text.\r\n");
  machine.Run([&](Platform& p) {
    EXPECT_FALSE(IsValidMapFile(p, "C:\\TEXT.MAP"));
    for (const Case& c : cases) {
      const std::string path = "C:\\" + c.name;
      ASSERT_EQ(IsValidMapFile(p, path), c.valid) << c.name;
      // Refused maps have no counts to compare.
      if (!c.valid) continue;
      const MapStatistics statistics = CountMapObjects(p, path);
      EXPECT_EQ(statistics.sectorCount, c.map.sectors.size()) << c.name;
      EXPECT_EQ(statistics.wallCount, c.map.walls.size()) << c.name;
      EXPECT_EQ(statistics.spriteCount, c.map.sprites.size()) << c.name;
      // Uses the same rule as the counter, a low tag of 32767. The counter wraps at 256, so the
      // two agree only while a demo map has fewer secrets than that.
      const auto secrets =
          std::count_if(c.map.sectors.begin(), c.map.sectors.end(),
                        [](const mapbuilder::Sector& s) { return s.lowTag == 32767; });
      EXPECT_EQ(statistics.secretCount, secrets) << c.name;
    }
  });
}

}  // namespace
}  // namespace gk
