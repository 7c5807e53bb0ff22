// Host-side file helpers for setting up and checking the files of a test.
#pragma once

#include <sys/stat.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace gk::testing {

// Host-side access to the files the Mapper works on, for setting up and
// checking tests.
// Writes the file, and the directories it needs; throws when it cannot
// (a test fails on an exception).
inline void WriteHostFile(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  if (!out.good()) throw std::runtime_error("cannot write " + path.string());
}

inline std::string ReadHostFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The lines of a CR LF text file.
inline std::vector<std::string> HostLines(const std::filesystem::path& path) {
  std::vector<std::string> lines;
  const std::string text = ReadHostFile(path);
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// A rewrite makes a new file, so an unchanged inode shows an untouched file.
inline ino_t InodeOf(const std::filesystem::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// The file of that name in any case: the Mapper creates files under the
// names it writes ("commit.dat"), while a game installs upper-case ones.
inline std::filesystem::path AnyCase(const std::filesystem::path& path) {
  const auto lower = [](std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  };
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(path.parent_path(), error)) {
    if (lower(entry.path().filename().string()) == lower(path.filename().string())) {
      return entry.path();
    }
  }
  return path;
}

inline void MakeReadOnly(const std::filesystem::path& path) {
  std::filesystem::permissions(path, std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::remove);
}

inline bool OwnerWritable(const std::filesystem::path& path) {
  return (std::filesystem::status(path).permissions() & std::filesystem::perms::owner_write) !=
         std::filesystem::perms::none;
}

}  // namespace gk::testing
