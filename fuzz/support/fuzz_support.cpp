// The fuzz targets' shared checks, file access and seed writing.
#include "fuzz/support/fuzz_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/virtual/script_failure.h"

namespace gk::fuzz {

void Require(bool condition, std::string_view what) {
  if (condition) return;
  std::fprintf(stderr, "Broken: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

std::string ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TakeCounted(std::string_view& data, std::size_t limit) {
  if (data.empty()) return {};
  const std::size_t length =
      std::min<std::size_t>(static_cast<std::uint8_t>(data[0]) % limit, data.size() - 1);
  std::string part(data.substr(1, length));
  data.remove_prefix(1 + length);
  return part;
}

std::string Counted(std::string_view part) {
  return static_cast<char>(part.size()) + std::string(part);
}

std::string WithoutTrailingSpaces(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace gk::fuzz

// libFuzzer calls this once before fuzzing.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Whatever the virtual platform reports is a finding: a program that waits
  // for a key the input does not hold or runs past the virtual time limit
  // (it would hang for a player), or a plot outside the picture.
  gk::SetFailureHook([](const std::string& report) {
    std::fprintf(stderr, "%s\n", report.c_str());
    std::abort();
  });
  const char* directory = std::getenv("GK_FUZZ_WRITE_SEEDS");
  if (directory == nullptr) return 0;
  const std::vector<std::string> seeds = gk::fuzz::FuzzSeeds();
  for (std::size_t i = 0; i < seeds.size(); ++i) {
    gk::fuzz::WriteFileBytes(std::filesystem::path(directory) / ("seed" + std::to_string(i)),
                             seeds[i]);
  }
  std::exit(0);
}
