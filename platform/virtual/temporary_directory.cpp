// A fresh temporary directory with a plain 8.3 name, removed at the end.
#include "platform/virtual/temporary_directory.h"

#include <random>
#include <string>
#include <string_view>
#include <system_error>

namespace gk {

namespace fs = std::filesystem;

namespace {

// "GK" and six random letters or digits.
std::string RandomName(std::random_device& random) {
  constexpr std::string_view kCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string name = "GK";
  while (name.size() < 8) name += kCharacters[random() % kCharacters.size()];
  return name;
}

}  // namespace

TemporaryDirectory::TemporaryDirectory() {
  std::random_device random;
  for (;;) {
    const fs::path candidate = fs::temp_directory_path() / RandomName(random);
    if (fs::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
}

// A test may leave directories without write or search permission; they
// get them back so that everything can be removed.
TemporaryDirectory::~TemporaryDirectory() {
  std::error_code error;
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, error);
  for (auto it = fs::recursive_directory_iterator(path_, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    if (it->is_directory(error) && !it->is_symlink(error)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
    }
  }
  fs::remove_all(path_, error);
}

}  // namespace gk
