// The DOS namespace over a temporary drive C:, with host-side helpers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/dosfs/host_dos_files.h"
#include "platform/virtual/temporary_directory.h"
#include "tests/support/host_files.h"

namespace gk::dosfs_test {

using testing::ReadHostFile;
using testing::WriteHostFile;
// The names in a host directory, sorted.
std::vector<std::string> HostNames(const std::string& directory);

// Drive C: over a fresh temporary directory.
class DosFilesTest : public ::testing::Test {
 protected:
  std::string Host(std::string_view relative) const { return root_.Path() / relative; }
  // Every entry find first / find next returns, in order.
  std::vector<DosDirEntry> Find(std::string_view pattern, std::uint8_t mask = attr::kAnyFile);
  std::vector<std::string> FindNames(std::string_view pattern, std::uint8_t mask = attr::kAnyFile);
  // The whole content of a file read through the DOS services.
  std::string ReadDos(std::string_view path);
  // Creates the file through the DOS services and writes the content.
  DosError WriteDos(std::string_view path, std::string_view content);

  TemporaryDirectory root_;
  HostDosFiles files_{{{'C', root_.Path()}}};
};

}  // namespace gk::dosfs_test
