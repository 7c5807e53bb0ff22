// The map directory read into MapList: subdirectories and maps, sorted, and their 8-column layout.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "textui/bounded_text.h"

namespace gk {

inline constexpr int kMapListCapacity = 384;

// The subdirectories and map files of MapDirectory. Entry i of a table is
// element i - 1; entries behind the counts are stale.
struct MapListTables {
  // "\" and the directory's name, cut to 9 characters ("\LEVELS.N").
  std::array<Text<9>, kMapListCapacity> DirectoryNames;
  // The map's 8.3 file name as the directory search gives it, ".MAP" included.
  std::array<Text<12>, kMapListCapacity> MapNames;
  // The whole 8.3 name of each directory entry, beside its cut form, so that
  // entering "\LEVELS.N" enters LEVELS.NEW and no other directory.
  std::array<Text<12>, kMapListCapacity> DirectoryFullNames;
  std::uint16_t DirectoryCount = 0;
  std::uint16_t MapCount = 0;

  int Entries() const { return DirectoryCount + MapCount; }
};

inline MapListTables MapList;

// Reads MapDirectory into MapList (directories first, each group sorted by
// 8-bit codes), selects the 25- or 50-row text mode for the number of
// entries, clears the screen and writes every entry into its cell. The
// current directory and the settings stay as they are.
void ScanMapDirectory(Platform& platform);

// The layout: 23 rows a column up to 184 entries (80x25), 48 above (80x50).
inline constexpr int kRowsPerColumn25 = 23;
inline constexpr int kRowsPerColumn50 = 48;
inline constexpr int kEntriesOf25Rows = 8 * kRowsPerColumn25;

inline int RowsPerColumn(int entries) {
  return entries <= kEntriesOf25Rows ? kRowsPerColumn25 : kRowsPerColumn50;
}
// The last screen row of the layout: 25 or 50.
inline int LastRow(int entries) {
  return RowsPerColumn(entries) + 2;
}

// The first cell of the 9 that show list position p (counted from 0).
struct ListCell {
  int column = 1;
  int row = 2;
};
inline ListCell CellOf(int position, int rowsPerColumn) {
  return {(position / rowsPerColumn) * 10 + 1, (position % rowsPerColumn) + 2};
}

}  // namespace gk
