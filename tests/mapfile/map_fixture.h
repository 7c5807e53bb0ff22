// Host-side helpers of the map file tests: map bytes in and out of files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/host_files.h"

namespace gk::testing {

inline void WriteBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
  WriteHostFile(file, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
}

inline std::vector<std::uint8_t> Bytes(const std::filesystem::path& file) {
  const std::string bytes = ReadHostFile(file);
  return {bytes.begin(), bytes.end()};
}

}  // namespace gk::testing
