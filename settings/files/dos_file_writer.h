// Writing an open DOS file through a fixed buffer.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/platform.h"

namespace gk {

// Writes an open DOS file through a fixed buffer. A failing or short write
// (a full disk) is fatal. Flush before closing the file.
class DosFileWriter {
 public:
  DosFileWriter(Platform& platform, DosHandle handle) : platform_(platform), handle_(handle) {}

  void Write(std::string_view bytes);
  void Flush();

 private:
  Platform& platform_;
  DosHandle handle_;
  std::array<char, 4096> buffer_{};
  std::size_t used_ = 0;
};

}  // namespace gk
