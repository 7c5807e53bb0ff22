// The map directory scan: two directory searches into MapList, the exchange sort and the list's
// picture.
#include "usermaps/map_list.h"

#include <algorithm>
#include <utility>

#include "settings/mapper_settings.h"
#include "settings/session_state.h"
#include "textui/screen.h"

namespace gk {

namespace {

// Fills the shared MapList from MapDirectory and paints it on the text screen. Reading directories
// and reading maps work alike: each resets its own count, runs Search with a callback that stores
// matching entries and answers whether room is left, then sorts its group. Drawing takes the
// finished tables, picks the layout from their total and puts the maps behind the directories, the
// same positions that ListCursor counts. Directories have to be read first, because their count
// limits how many maps still fit.
constexpr std::uint8_t kWhite = 15;
constexpr std::uint8_t kHeader = 0x1E;

// Character by character by the 8-bit codes; a prefix is the smaller.
bool Greater(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    // Plain char may be signed, which would sort codes from 80h up before the letters; the casts
    // compare them as 128 to 255.
    const auto x = static_cast<std::uint8_t>(a[i]);
    const auto y = static_cast<std::uint8_t>(b[i]);
    if (x != y) return x > y;
  }
  return a.size() > b.size();
}

// The exchange sort of the list, in place; `also` moves along with `names`.
template <std::size_t N, std::size_t M>
void ExchangeSort(std::array<Text<N>, kMapListCapacity>& names, int count,
                  std::array<Text<M>, kMapListCapacity>* also) {
  for (int i = 0; i < count - 1; ++i) {
    for (int j = i + 1; j < count; ++j) {
      if (Greater(names[i].View(), names[j].View())) {
        std::swap(names[i], names[j]);
        if (also != nullptr) std::swap((*also)[i], (*also)[j]);
      }
    }
  }
}

// Runs a directory search and hands every entry to `take` until it answers
// no; a search that fails at once finds nothing.
template <typename Take>
void Search(Platform& platform, std::string_view pattern, Take take) {
  DosFindData data;
  if (platform.files.FindFirst(Text<79>(pattern), attr::kAnyFile, data) != kDosOk) return;
  do {
    if (!take(data.entry)) return;
  } while (platform.files.FindNext(data) == kDosOk);
}

void ReadDirectories(Platform& platform) {
  MapListTables& list = MapList;
  list.DirectoryCount = 0;
  Search(platform, MapperSettings.MapDirectory.Str() + "\\*.*", [&](const DosDirEntry& entry) {
    // Only "." is dropped; ".." stays in the list as the way to the parent directory.
    if ((entry.attributes & attr::kDirectory) != 0 && (entry.attributes & attr::kHidden) == 0 &&
        entry.name != ".") {
      list.DirectoryNames[list.DirectoryCount] = "\\" + entry.name;
      list.DirectoryFullNames[list.DirectoryCount] = entry.name;
      ++list.DirectoryCount;
    }
    return list.DirectoryCount < kMapListCapacity;
  });
  // The order comes from the cut names; the full names move along, so one index means the same
  // directory in both tables.
  ExchangeSort(list.DirectoryNames, list.DirectoryCount, &list.DirectoryFullNames);
}

void ReadMaps(Platform& platform) {
  MapListTables& list = MapList;
  list.MapCount = 0;
  // The callback stores a map before it checks the room, so a full list must stop here. A 385th
  // entry would have position 384, and 384 / 48 * 10 + 1 puts it at column 81, off the screen.
  if (list.DirectoryCount >= kMapListCapacity) return;
  Search(platform, MapperSettings.MapDirectory.Str() + "\\*.map", [&](const DosDirEntry& entry) {
    if ((entry.attributes & attr::kDirectory) == 0) {
      list.MapNames[list.MapCount] = entry.name;
      ++list.MapCount;
    }
    return list.Entries() < kMapListCapacity;
  });
  // The sizes are spelled out because M cannot be deduced from nullptr.
  ExchangeSort<12, 12>(list.MapNames, list.MapCount, nullptr);
}

void WriteCell(Platform& platform, std::string_view text, int position, int rowsPerColumn) {
  const ListCell cell = CellOf(position, rowsPerColumn);
  platform.console.GotoXY(cell.column, cell.row);
  platform.console.Write(WithControlsBlanked(text));
  PutControlGlyphs(platform, text, cell.column, cell.row);
}

void DrawList(Platform& platform) {
  const MapListTables& list = MapList;
  const int rowsPerColumn = RowsPerColumn(list.Entries());
  const bool longLayout = rowsPerColumn == kRowsPerColumn50;
  const VideoMode mode = longLayout ? VideoMode::Text80x50 : VideoMode::Text80x25;
  if (platform.display.mode != mode) platform.video.SetMode(mode);
  platform.console.ClearScreen();
  platform.console.SetForeground(kWhite);
  if (longLayout) {
    platform.console.GotoXY(1, 1);
    platform.console.Write(WithControlsBlanked(" Directory: " + BrowseDirectory.Str()));
    SetCellAttributes(platform, 1, 1, kScreenColumns, kHeader);
  }
  for (int i = 0; i < list.MapCount; ++i) {
    const std::string_view name = list.MapNames[i].View();
    // Cuts the four characters of the extension: "E1L1.MAP" shows as "E1L1". A name shorter than
    // four gives an empty cell instead of a wrapped-around length.
    WriteCell(platform, name.substr(0, name.size() >= 4 ? name.size() - 4 : 0),
              list.DirectoryCount + i, rowsPerColumn);
  }
  for (int i = 0; i < list.DirectoryCount; ++i) {
    WriteCell(platform, list.DirectoryNames[i].View(), i, rowsPerColumn);
  }
}

}  // namespace

void ScanMapDirectory(Platform& platform) {
  ReadDirectories(platform);
  ReadMaps(platform);
  DrawList(platform);
}

}  // namespace gk
