// What a host entry is for the DOS namespace.
#include "platform/host/dosfs/host_directory.h"

#include <dirent.h>

#include <cerrno>
#include <ctime>
#include <memory>

namespace gk::dosfs {
namespace {

// Missing for a link or an unknown type sends the caller to stat, since a link's own type says
// nothing of its target; a FIFO, socket or device is Other at once.
EntryKind KindOfListed(unsigned char type) {
  if (type == DT_REG) return EntryKind::File;
  if (type == DT_DIR) return EntryKind::Directory;
  if (type == DT_LNK || type == DT_UNKNOWN) return EntryKind::Missing;
  return EntryKind::Other;
}

std::int64_t Nanoseconds(const timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

}  // namespace

int ListHostDirectory(const std::string& directory, HostListing& listing) {
  listing = {};
  const std::unique_ptr<DIR, int (*)(DIR*)> stream(opendir(directory.c_str()), closedir);
  if (!stream) return errno;
  for (;;) {
    // readdir returns null both at the end and on failure, and only errno tells them apart, so it
    // is cleared before each call.
    errno = 0;
    const dirent* entry = readdir(stream.get());
    if (entry == nullptr) break;
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") {
      // The extra byte is the NUL after the name: "A" and "BC" make five bytes, and kinds[i]
      // belongs to the i-th name.
      listing.names.append(name.data(), name.size() + 1);
      listing.kinds.push_back(KindOfListed(entry->d_type));
    }
  }
  // On failure the listing keeps the names read so far.
  if (errno != 0) return errno;
  // The names become the namespace's own block: no room to spare kept.
  listing.names.shrink_to_fit();
  return 0;
}

std::string JoinHostPath(std::string_view directory, std::string_view name) {
  std::string path(directory);
  // An empty directory also gets the slash, so "" and "a" give "/a".
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
}

// Never Missing: info must come from a stat that succeeded.
EntryKind KindOf(const struct stat& info) {
  if (S_ISREG(info.st_mode)) return EntryKind::File;
  if (S_ISDIR(info.st_mode)) return EntryKind::Directory;
  return EntryKind::Other;
}

EntryKind StatEntry(const std::string& path, struct stat& info) {
  if (stat(path.c_str(), &info) != 0) return EntryKind::Missing;
  return KindOf(info);
}

FileVersion VersionOf(const struct stat& info) {
  constexpr std::int64_t kSettlingNanoseconds = 2'000'000'000;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  FileVersion version;
  version.device = info.st_dev;
  version.inode = info.st_ino;
  version.size = static_cast<std::uint64_t>(info.st_size);
  version.modifiedNanoseconds = Nanoseconds(info.st_mtim);
  version.changedNanoseconds = Nanoseconds(info.st_ctim);
  // A time in the future gives a negative age, which also counts as settling.
  version.settling = Nanoseconds(now) - version.modifiedNanoseconds < kSettlingNanoseconds;
  return version;
}

}  // namespace gk::dosfs
