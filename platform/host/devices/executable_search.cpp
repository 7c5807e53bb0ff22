// The executable a command word names, found as a shell would without one.
#include "platform/host/devices/executable_search.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace gk {
namespace {

bool IsExecutableFile(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
         access(path.c_str(), X_OK) == 0;
}

// A program may be started in another directory, where a relative path
// would name another file.
std::string Absolute(const std::string& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.string();
}

}  // namespace

std::optional<std::string> FindExecutable(std::string_view command) {
  if (command.empty()) return std::nullopt;
  if (command.find('/') != std::string_view::npos) {
    std::string path(command);
    return IsExecutableFile(path) ? std::optional(Absolute(path)) : std::nullopt;
  }
  const char* variable = std::getenv("PATH");
  const std::string_view directories =
      variable != nullptr ? variable : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= directories.size()) {
    std::size_t end = directories.find(':', start);
    if (end == std::string_view::npos) end = directories.size();
    std::string directory(directories.substr(start, end - start));
    if (directory.empty()) directory = ".";
    std::string candidate = directory + "/" + std::string(command);
    if (IsExecutableFile(candidate)) return Absolute(candidate);
    start = end + 1;
  }
  return std::nullopt;
}

}  // namespace gk
