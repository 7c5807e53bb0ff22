// Host times as DOS packs them into directory entries.
#pragma once

#include <cstdint>
#include <ctime>

namespace gk::dosfs {

// A host time in local time as DOS packs it into directory entries; times
// outside 1980-2107 are held to the nearest end.
struct DosTimestamp {
  std::uint16_t time = 0;  // hour << 11 | minute << 5 | second / 2
  std::uint16_t date = 0;  // (year - 1980) << 9 | month << 5 | day
};

DosTimestamp DosTimestampOf(std::time_t time);

}  // namespace gk::dosfs
