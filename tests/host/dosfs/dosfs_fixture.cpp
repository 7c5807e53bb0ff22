/*
 * Helpers that drive the DOS services for the tests and turn the results into plain values.
 * Searches run to their end into a vector, and reading or writing opens, uses and closes one
 * handle per call. Host names are sorted, as directory iteration has no fixed order.
 */
#include "dosfs_fixture.h"

#include <algorithm>
#include <filesystem>

namespace gk::dosfs_test {

std::vector<std::string> HostNames(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<DosDirEntry> DosFilesTest::Find(std::string_view pattern, std::uint8_t mask) {
  std::vector<DosDirEntry> entries;
  DosFindData data;
  for (DosError error = files_.FindFirst(pattern, mask, data); error == kDosOk;
       error = files_.FindNext(data)) {
    entries.push_back(data.entry);
  }
  return entries;
}

std::vector<std::string> DosFilesTest::FindNames(std::string_view pattern, std::uint8_t mask) {
  std::vector<std::string> names;
  for (const DosDirEntry& entry : Find(pattern, mask)) names.push_back(entry.name);
  return names;
}

std::string DosFilesTest::ReadDos(std::string_view path) {
  DosHandle handle = 0;
  const DosError error = files_.Open(path, OpenAccess::Read, handle);
  if (error != kDosOk) {
    ADD_FAILURE() << "open " << path << ": error " << error;
    return {};
  }
  std::string content;
  char buffer[100];
  std::uint32_t done = 0;
  // A successful read of zero bytes is the end of the file, so the count ends the loop too;
  // content over 100 bytes takes several rounds.
  while (files_.Read(handle, buffer, sizeof buffer, done) == kDosOk && done > 0) {
    content.append(buffer, done);
  }
  EXPECT_EQ(files_.Close(handle), kDosOk);
  return content;
}

DosError DosFilesTest::WriteDos(std::string_view path, std::string_view content) {
  DosHandle handle = 0;
  if (const DosError error = files_.Create(path, 0, handle)) return error;
  std::uint32_t done = 0;
  const DosError error =
      files_.Write(handle, content.data(), static_cast<std::uint32_t>(content.size()), done);
  // Closed before the write error is returned, so a failed write leaves no handle open; that error
  // wins over one from closing.
  const DosError closed = files_.Close(handle);
  return error != kDosOk ? error : closed;
}

}  // namespace gk::dosfs_test
