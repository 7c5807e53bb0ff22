// DOS paths taken apart: directory, name and extension.
#include "settings/files/dos_path.h"

namespace gk {

namespace {
// Cuts paths by their text alone, without asking the disk whether any part of them exists.
constexpr std::size_t kNameLength = 8;
constexpr std::size_t kExtensionLength = 4;

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}
}  // namespace

PathParts SplitPath(std::string_view path) {
  const std::size_t cut = path.find_last_of("\\/:");
  const std::size_t nameStart = cut == std::string_view::npos ? 0 : cut + 1;
  std::string_view file = path.substr(nameStart);
  const std::size_t dot = file.rfind('.');
  const std::string_view name = dot == std::string_view::npos ? file : file.substr(0, dot);
  const std::string_view extension =
      dot == std::string_view::npos ? std::string_view{} : file.substr(dot);
  return {std::string(path.substr(0, nameStart)), std::string(name.substr(0, kNameLength)),
          std::string(extension.substr(0, kExtensionLength))};
}

std::string WithoutTrailingSeparator(std::string_view path) {
  // A lone separator becomes an empty path, which callers have to expect.
  if (!path.empty() && IsSeparator(path.back())) path.remove_suffix(1);
  return std::string(path);
}

}  // namespace gk
