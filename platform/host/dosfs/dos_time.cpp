// Host times as DOS packs them into directory entries.
#include "platform/host/dosfs/dos_time.h"

namespace gk::dosfs {

// Packs a host time into the two DOS fields, holding the year to what its seven bits can count
// from 1980. A time that localtime_r cannot convert gives zero in both fields.
DosTimestamp DosTimestampOf(std::time_t time) {
  std::tm local{};
  if (localtime_r(&time, &local) == nullptr) return {};
  constexpr int kFirstYear = 1980 - 1900;
  constexpr int kLastYear = 2107 - 1900;
  if (local.tm_year < kFirstYear) return {0, (1 << 5) | 1};
  if (local.tm_year > kLastYear) {
    // Seconds are stored halved, so 29 stands for 58.
    return {(23 << 11) | (59 << 5) | 29, ((kLastYear - kFirstYear) << 9) | (12 << 5) | 31};
  }
  DosTimestamp stamp;
  stamp.time =
      static_cast<std::uint16_t>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
  stamp.date = static_cast<std::uint16_t>((local.tm_year - kFirstYear) << 9 |
                                          (local.tm_mon + 1) << 5 | local.tm_mday);
  return stamp;
}

}  // namespace gk::dosfs
