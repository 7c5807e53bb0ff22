// A small tmpfs mounted over a test's directory: a disk of its own to fill or to trash on.
#pragma once

#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace gk::testing {

// Mounts a tmpfs of the given size over the directory (made when missing)
// and takes it away again at the end. Mounting needs privileges: where it is
// refused, Mounted() is false and Refusal() says why.
class SmallTmpfs {
 public:
  SmallTmpfs(const std::filesystem::path& directory, const char* size) : directory_(directory) {
    std::filesystem::create_directories(directory);
    const std::string options = std::string("size=") + size;
    mounted_ = ::mount("tmpfs", directory.c_str(), "tmpfs", 0, options.c_str()) == 0;
    if (!mounted_) refusal_ = std::strerror(errno);
  }
  ~SmallTmpfs() {
    if (mounted_) ::umount2(directory_.c_str(), MNT_DETACH);
  }
  SmallTmpfs(const SmallTmpfs&) = delete;
  SmallTmpfs& operator=(const SmallTmpfs&) = delete;

  bool Mounted() const { return mounted_; }
  std::string Refusal() const { return "cannot mount a tmpfs here (" + refusal_ + ")"; }

 private:
  std::filesystem::path directory_;
  bool mounted_ = false;
  std::string refusal_;
};

}  // namespace gk::testing
