// The stats of many entries of one host directory at once.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <span>

#include "platform/host/dosfs/host_directory.h"

namespace gk::dosfs {

// What a directory search keeps of an entry's stat (links followed).
struct EntryStat {
  EntryKind kind = EntryKind::Missing;
  bool readOnly = false;
  std::uint64_t size = 0;
  std::time_t modified = 0;
};

bool IsReadOnly(const struct stat& info);

// The entry `name` of the open directory `directory`.
EntryStat StatEntryAt(int directory, const char* name);

// Each of `names`, entries of the open directory `directory`, into the stat
// of the same place. Most of a search of 100,000 files is one stat after
// another, so a large batch is shared out among threads, one per processor
// the program may run on, up to a few; a small one is read in turn.
void StatEntriesAt(int directory, std::span<const char* const> names, std::span<EntryStat> stats);

}  // namespace gk::dosfs
