// The map statistics: the object table, counting a map's sprites and the statistics screen.
#include "mapfile/map_statistics.h"

#include <string>

#include "mapfile/map_file.h"
#include "settings/files/file_helpers.h"
#include "textui/bounded_text.h"
#include "textui/line_input.h"
#include "textui/screen.h"
#include "textui/text_helpers.h"

namespace gk {

namespace {

// Counts what a map file holds and draws the result as one text screen that stays until a key is
// pressed. A single object table serves both halves: a sprite's tile is looked up in it to find
// the counter to raise, and the same row index later pairs label and position with that counter.
// Counting reads the sector, wall and sprite counts in that order, since each later position in
// the file depends on the counts before it. Drawing starts only after the counting is done, and it
// layers the frame, the title, the junction marks, the headings and the numbers in that order.
constexpr std::int16_t kPlayerStartTile = 3845;
constexpr std::int16_t kRespawnTile = 9;
constexpr std::int16_t kSecretLowTag = 32767;

// One row of the object table: where its label stands, the column its
// category's colons share, and the tile numbers it counts (0 ends the list).
struct ObjectRow {
  const char* label;
  int row;
  int labelColumn;
  int colonColumn;
  // Places a row leaves out are zero-filled, so a row with one tile holds two zeros.
  std::array<std::int16_t, 3> tiles;
};

// The colon columns of the four categories. A label must start its own length to the left:
// "Slingbow" has 8 letters and starts in column 8, so its colon stands in column 16.
constexpr int kWeapons = 16;
constexpr int kAmmunition = 18;
constexpr int kItems = 43;
constexpr int kCreatures = 70;

// The order of the rows is the index into MapStatistics::objectCounts. A row added or removed
// needs kObjectRows changed with it: too many rows do not compile, and a missing one leaves a null
// label that the compile-time check below cannot evaluate.
constexpr std::array<ObjectRow, kObjectRows> kObjectTable = {{
    {"Slingbow", 3, 8, kWeapons, {21}},
    {"Nailgun", 4, 9, kWeapons, {28}},
    {"Flail", 5, 11, kWeapons, {22}},
    {"Harpoons", 6, 8, kWeapons, {23}},
    {"Firepike", 7, 8, kWeapons, {26}},
    {"Thunderer", 8, 7, kWeapons, {29}},
    {"Spitters", 9, 8, kWeapons, {24}},
    {"Frost lash", 10, 6, kWeapons, {27}},
    {"Scythe", 11, 10, kWeapons, {25}},
    {"Slingbow bolt", 16, 5, kAmmunition, {40}},
    {"Nail cartridge", 17, 4, kAmmunition, {49}},
    {"Flail ball", 18, 8, kAmmunition, {41}},
    {"Harpoon pack", 19, 6, kAmmunition, {47}},
    {"Pike flask", 20, 8, kAmmunition, {42}},
    {"Thunder stone", 21, 5, kAmmunition, {32}},
    {"Spitter jar", 22, 7, kAmmunition, {43}},
    {"Balm", 16, 39, kItems, {51}},
    {"Lantern", 17, 36, kItems, {53}},
    {"Amulets", 18, 36, kItems, {57}},
    {"Iron shirt", 19, 33, kItems, {52}},
    {"Rope coil", 20, 34, kItems, {55}},
    {"Star maps", 21, 34, kItems, {61}},
    {"Spirit lamp", 22, 32, kItems, {56}},
    {"Sigils", 23, 37, kItems, {5595}},
    {"Bog imps", 4, 62, kCreatures, {4916}},
    {"Wardens", 5, 63, kCreatures, {4861}},
    {"Mok", 6, 67, kCreatures, {4945, 4946, 4983}},
    {"Vex", 7, 67, kCreatures, {5317}},
    {"Gak", 8, 67, kCreatures, {4260}},
    {"Skulker", 9, 63, kCreatures, {5376, 5377}},
    {"Tunnel hag", 10, 60, kCreatures, {4162, 4163}},
    {"Ash wraith", 11, 60, kCreatures, {5120}},
    {"Brass sentinel", 12, 56, kCreatures, {4352}},
    {"Bone golems", 13, 59, kCreatures, {4649, 4650}},
    {"Lamp beetle", 14, 59, kCreatures, {5635}},
    {"Drowned kin", 15, 59, kCreatures, {5270}},
    {"Gnarl", 16, 65, kCreatures, {4504}},
    {"Fen witch", 17, 61, kCreatures, {5015}},
}};

// Runs at compile time only, so a label edited without moving its column stops the build. "Brass
// sentinel" passes with 56 + 14 = 70.
constexpr bool ColonsLineUp() {
  for (const ObjectRow& row : kObjectTable) {
    if (row.labelColumn + static_cast<int>(std::string_view(row.label).size()) != row.colonColumn) {
      return false;
    }
  }
  return true;
}
static_assert(ColonsLineUp(), "every label's colon stands in its category's colon column");

// The table row that counts the tile, or -1.
int ObjectRowOf(std::int16_t tile) {
  // Without this test tile 0 would match the unused zeros of the first row and count as a
  // Slingbow.
  if (tile == 0) return -1;
  for (int i = 0; i < kObjectRows; ++i) {
    for (const std::int16_t listed : kObjectTable[static_cast<std::size_t>(i)].tiles) {
      // The first match wins, so a tile listed in two rows would count for the earlier one only.
      if (listed == tile) return i;
    }
  }
  return -1;
}

void CountSprite(const SpriteRecord& sprite, MapStatistics& statistics) {
  if (sprite.tile == kPlayerStartTile) {
    // Only the low byte of the tag selects the kind of start: a tag of 256 counts like 0. Starts
    // of other kinds are counted nowhere, and no start reaches the object table.
    const auto kind = static_cast<std::uint8_t>(sprite.lowTag & 0xFF);
    if (kind == 0) ++statistics.deathmatchStarts;
    if (kind == 1) ++statistics.cooperativeStarts;
    return;
  }
  // A sprite with the respawn tile counts as the object whose tile its high tag holds: tile 9 with
  // high tag 21 raises the Slingbow count.
  const std::int16_t object = sprite.tile == kRespawnTile ? sprite.highTag : sprite.tile;
  const int row = ObjectRowOf(object);
  if (row >= 0) ++statistics.objectCounts[static_cast<std::size_t>(row)];
}

// The file name of the path without directory and extension, as the path
// gives it: not cut to DOS's 8 characters, so the title's own cut decides.
std::string_view FileNameWithoutExtension(std::string_view path) {
  // The colon is a separator too, so that "C:ARENA.MAP" loses its drive. The directory goes first,
  // or a dot in it could be taken for the start of the extension, as in "C:\MAPS.OLD\ARENA".
  const std::size_t separator = path.find_last_of("\\/:");
  if (separator != std::string_view::npos) path.remove_prefix(separator + 1);
  // Without a dot rfind returns npos, and substr then keeps the whole name.
  return path.substr(0, path.rfind('.'));
}

constexpr std::uint8_t kFrameColour = 9;
constexpr std::uint8_t kTitleColour = 31;
constexpr std::uint8_t kHeadingColour = 15;
constexpr std::uint8_t kObjectColour = 7;
constexpr std::uint8_t kGeneralColour = 12;

// The lines simply cross here; DrawJunctions must follow to put the joining characters on the
// crossings.
void DrawFrame(Platform& platform) {
  DrawHorizontalLine(platform, 1, 80, 1, kFrameColour);
  DrawHorizontalLine(platform, 1, 80, 25, kFrameColour);
  for (const int column : {1, 79, 26, 54}) DrawVerticalLine(platform, column, 1, 25, kFrameColour);
  DrawHorizontalLine(platform, 2, 27, 13, kFrameColour);
  DrawHorizontalLine(platform, 27, 55, 13, kFrameColour);
  // The whole screen is one box: where fewer rows show, from its top.
  platform.display.KeepBoxInView(1, 25);
}

void DrawJunctions(Platform& platform) {
  const struct {
    int column;
    int row;
    char mark;
  } kMarks[] = {
      {1, 1, box::kTopLeft},
      {79, 1, box::kTopRight},
      {1, 25, box::kBottomLeft},
      {79, 25, box::kBottomRight},
      {1, 13, '\xC3'},
      {26, 13, '\xC5'},
      {54, 13, '\xB4'},
      {26, 1, '\xC2'},
      {54, 1, '\xC2'},
      {26, 25, '\xC1'},
      {54, 25, '\xC1'},
      // The marks that enclose the headings.
      {10, 1, '\xB4'},
      {18, 1, '\xC3'},
      {8, 13, '\xB4'},
      {19, 13, '\xC3'},
      {34, 13, '\xB4'},
      {45, 13, '\xC3'},
      {61, 1, '\xB4'},
      {71, 1, '\xC3'},
  };
  // The heading marks leave exactly the room of their text: those in columns 10 and 18 enclose the
  // 7 letters of "Weapons" from column 11. A heading that changes length needs its marks moved.
  for (const auto& mark : kMarks) {
    // The view is given its length of 1 because the mark is a single char with no terminating
    // zero.
    PutChar(platform, mark.column, mark.row, kFrameColour, std::string_view(&mark.mark, 1));
  }
}

void DrawGeneralRows(Platform& platform, const MapStatistics& statistics, std::uint32_t fileSize) {
  const auto number = [](unsigned value) { return std::to_string(value); };
  // Both start rows show one more than the sprites counted. The sum is made in unsigned, so a
  // count of 255 shows as 256 and does not wrap to 0.
  const struct {
    int row;
    std::string text;
  } kRows[] = {
      {3, "Size -> " + number(SizeInKilobytes(fileSize)) + " Kilobytes"},
      {5, "Sectors:  " + number(statistics.sectorCount) + "/1024"},
      {6, "Sprites:  " + number(statistics.spriteCount) + "/4096"},
      {7, "  Walls:  " + number(statistics.wallCount) + "/8192"},
      {8, "Secrets:  " + number(statistics.secretCount)},
      {10, "Cooperate starts:  " + number(statistics.cooperativeStarts + 1u)},
      {11, "Gorvmatch starts:  " + number(statistics.deathmatchStarts + 1u)},
  };
  for (const auto& row : kRows) WritePadded(platform, row.text, 30, row.row, kGeneralColour);
}

}  // namespace

MapStatistics CountMapObjects(Platform& platform, std::string_view path) {
  MapFileReader map(platform, path);
  MapStatistics statistics;
  const std::uint16_t sectors = map.Header().sectorCount;
  statistics.sectorCount = sectors;
  for (std::uint32_t i = 0; i < sectors; ++i) {
    if (map.Sector(i).lowTag == kSecretLowTag) ++statistics.secretCount;
  }
  // The wall count is found through the sector count, and the sprite count below through both, so
  // these reads cannot change places.
  const std::uint16_t walls = map.ReadUint16(map_layout::WallCountAt(sectors));
  statistics.wallCount = walls;
  const std::uint16_t sprites = map.ReadUint16(map_layout::SpriteCountAt(sectors, walls));
  statistics.spriteCount = sprites;
  for (std::uint32_t i = 0; i < sprites; ++i)
    CountSprite(map.Sprite(sectors, walls, i), statistics);
  return statistics;
}

void ShowMapStatistics(Platform& platform, std::string_view path) {
  const MapStatistics statistics = CountMapObjects(platform, path);
  const std::uint32_t fileSize = MapFileReader(platform, path).Size();
  DrawFrame(platform);
  const std::string title =
      "Statistics of " + std::string(FileNameWithoutExtension(Text<79>(path).View()).substr(0, 30));
  // Centres the title on column 40. With the name cut to 30 characters the longest title has 44
  // and runs from column 18 to 61, between the headings "Weapons" and "Creatures".
  WriteAt(platform, title, 40 - static_cast<int>(title.size()) / 2, 1, kTitleColour);
  DrawJunctions(platform);
  WriteAt(platform, "Weapons", 11, 1, kHeadingColour);
  WriteAt(platform, "Ammunition", 9, 13, kHeadingColour);
  WriteAt(platform, "Item Count", 35, 13, kHeadingColour);
  WriteAt(platform, "Creatures", 62, 1, kHeadingColour);
  for (std::size_t i = 0; i < kObjectTable.size(); ++i) {
    const ObjectRow& row = kObjectTable[i];
    WritePadded(platform, std::string(row.label) + ": " + IntToText(statistics.objectCounts[i]),
                row.labelColumn, row.row, kObjectColour);
  }
  DrawGeneralRows(platform, statistics, fileSize);
  ReadWholeKey(platform);
}

}  // namespace gk
