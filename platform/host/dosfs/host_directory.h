// What a host entry is for the DOS namespace.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>
#include <vector>

namespace gk::dosfs {

// What a host entry is for the DOS namespace, which holds only regular files
// and directories (links followed).
enum class EntryKind { Missing, File, Directory, Other };

// The names a host directory lists, in the host's order, without "." and
// "..". Returns 0 or the errno of the failure.
int ListHostDirectory(const std::string& directory, std::vector<std::string>& names);

// The directory and the name joined by one slash (the root has its own).
std::string JoinHostPath(std::string_view directory, std::string_view name);

EntryKind StatEntry(const std::string& path, struct stat& info);

}  // namespace gk::dosfs
