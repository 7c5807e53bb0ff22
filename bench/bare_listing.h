// The plain reference of the directory scans: a bare listing with readdir and fstatat.
#pragma once

#include <dirent.h>
#include <sys/stat.h>

namespace gk::bench {

// Lists the directory and reads every entry's attributes, as any directory
// listing must; the number of entries whose attributes were read.
inline int ListWithAttributes(const char* directory) {
  DIR* stream = opendir(directory);
  int entries = 0;
  while (const dirent* entry = readdir(stream)) {
    struct stat info {};
    if (fstatat(dirfd(stream), entry->d_name, &info, 0) == 0) ++entries;
  }
  closedir(stream);
  return entries;
}

}  // namespace gk::bench
