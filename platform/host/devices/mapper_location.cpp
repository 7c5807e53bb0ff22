// Where the Mapper lives: its executable, or the data directory; its DOS launcher.
#include "platform/host/devices/mapper_location.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace gk {
namespace {

namespace fs = std::filesystem;

// HOME wins over the password database, and an empty HOME counts as unset. The result is empty
// when neither gives a directory.
std::string HomeDirectory() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') return home;
  const passwd* user = getpwuid(getuid());
  return user != nullptr && user->pw_dir != nullptr ? user->pw_dir : "";
}

}  // namespace

std::string DataHome() {
  const char* variable = std::getenv("XDG_DATA_HOME");
  // A relative value is passed over, since it would name a different place after each change of
  // working directory.
  if (variable != nullptr && *variable == '/') return variable;
  const std::string home = HomeDirectory();
  if (home.empty()) return {};
  return (fs::path(home) / ".local" / "share").string();
}

std::string ExecutableHostPath() {
  std::error_code error;
  const fs::path path = fs::read_symlink("/proc/self/exe", error);
  return error ? std::string() : path.string();
}

std::string MapperHostPath(const std::string& executable, bool reachable) {
  const fs::path path(executable);
  // The test is on the directory, not the executable: creating files beside it needs write
  // permission there.
  if (reachable && access(path.parent_path().c_str(), W_OK) == 0) return executable;
  const fs::path dataHome(DataHome());
  if (dataHome.empty()) return executable;
  const fs::path directory = dataHome / "gkmapper";
  std::error_code error;
  fs::create_directories(directory, error);
  // This check decides, not the error from creating: it holds for a directory just made or already
  // there.
  if (!fs::is_directory(directory, error)) return executable;
  // Only the path is built here; no file is created or copied.
  return (directory / path.filename()).string();
}

std::string DosLauncherHostPath(const std::string& executable) {
  constexpr const char* kLauncher = "gklaunch.com";
  const fs::path directory = fs::path(executable).parent_path();
  const fs::path beside = directory / kLauncher;
  // For /usr/bin/gk, directory is /usr/bin, so this gives /usr/lib/gkmapper/gklaunch.com.
  const fs::path installed = directory.parent_path() / "lib" / "gkmapper" / kLauncher;
  std::error_code error;
  if (!fs::exists(beside, error) && fs::is_regular_file(installed, error)) {
    return installed.string();
  }
  return beside.string();
}

}  // namespace gk
