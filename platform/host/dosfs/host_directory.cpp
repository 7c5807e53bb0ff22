// What a host entry is for the DOS namespace.
#include "platform/host/dosfs/host_directory.h"

#include <dirent.h>

#include <cerrno>
#include <memory>

namespace gk::dosfs {

// Wraps the host calls that list a directory, join a path and classify an entry, so that callers
// see names, errno values and an EntryKind.
int ListHostDirectory(const std::string& directory, std::vector<std::string>& names) {
  names.clear();
  const std::unique_ptr<DIR, int (*)(DIR*)> stream(opendir(directory.c_str()), closedir);
  if (!stream) return errno;
  for (;;) {
    // readdir returns null both at the end and on failure, and only errno tells them apart, so it
    // is cleared before each call.
    errno = 0;
    const dirent* entry = readdir(stream.get());
    if (entry == nullptr) return errno;
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
}

std::string JoinHostPath(std::string_view directory, std::string_view name) {
  std::string path(directory);
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
}

EntryKind StatEntry(const std::string& path, struct stat& info) {
  // A link whose target is gone also counts as Missing here.
  if (stat(path.c_str(), &info) != 0) return EntryKind::Missing;
  if (S_ISREG(info.st_mode)) return EntryKind::File;
  if (S_ISDIR(info.st_mode)) return EntryKind::Directory;
  return EntryKind::Other;
}

}  // namespace gk::dosfs
