// Writing an open DOS file through a fixed buffer.
#include "settings/files/dos_file_writer.h"

#include <algorithm>
#include <cstring>

#include "settings/files/file_helpers.h"

namespace gk {

// Gathers bytes in the buffer and sends it on when more arrive than fit. From empty, 5000 bytes
// write 4096 and leave 904 waiting, which reach the file only through a later Flush.
void DosFileWriter::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    if (used_ == buffer_.size()) Flush();
    const std::size_t part = std::min(bytes.size(), buffer_.size() - used_);
    std::memcpy(buffer_.data() + used_, bytes.data(), part);
    used_ += part;
    bytes.remove_prefix(part);
  }
}

void DosFileWriter::Flush() {
  if (used_ == 0) return;
  WriteAllOrFail(platform_, handle_, buffer_.data(), static_cast<std::uint32_t>(used_));
  used_ = 0;
}

}  // namespace gk
