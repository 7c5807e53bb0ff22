// A fresh temporary directory with a plain 8.3 name, removed at the end.
#pragma once

#include <filesystem>

namespace gk {

// A fresh directory of its own under the system's temporary directory,
// removed with everything in it at the end. Its name is a plain 8.3 name
// in upper case, so that the DOS namespace shows it as it is, with no alias
// whose number depends on what else the temporary directory holds.
class TemporaryDirectory {
 public:
  TemporaryDirectory();
  ~TemporaryDirectory();
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace gk
