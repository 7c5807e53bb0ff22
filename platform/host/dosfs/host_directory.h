// What a host entry is for the DOS namespace.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_files.h"

namespace gk::dosfs {

// What a host entry is for the DOS namespace, which holds only regular files
// and directories (links followed).
enum class EntryKind : std::uint8_t { Missing, File, Directory, Other };

// The names a host directory lists, in the host's order, without "." and
// "..", and beside each what the listing says it is: a file or a directory
// where the host tells, Missing where only a stat can tell (a link, or a
// file system that does not say). The names lie in one block of bytes, so
// that a directory of 100,000 entries costs little more than its names.
struct HostListing {
  std::string names;  // one after the other, each ended by a NUL
  std::vector<EntryKind> kinds;
};
// Returns 0 or the errno of the failure.
int ListHostDirectory(const std::string& directory, HostListing& listing);

// The directory and the name joined by one slash (the root has its own).
std::string JoinHostPath(std::string_view directory, std::string_view name);

EntryKind StatEntry(const std::string& path, struct stat& info);
EntryKind KindOf(const struct stat& info);

// The version of a stat'ed entry, settling while its modification time is
// less than two seconds old (or in the future) on the host's clock.
FileVersion VersionOf(const struct stat& info);

}  // namespace gk::dosfs
