// The handle table of the process.
#pragma once

#include <array>
#include <optional>

#include "platform/dos_files.h"

namespace gk::dosfs {

// The handle table of the process. DOS gives a process 20 handles, the first
// five held by the standard devices, so 15 files can be open at once.
class OpenFileTable {
 public:
  struct OpenFile {
    int descriptor = -1;
    OpenAccess access = OpenAccess::Read;
  };

  OpenFileTable() = default;
  OpenFileTable(const OpenFileTable&) = delete;
  OpenFileTable& operator=(const OpenFileTable&) = delete;
  // Closes the files still open.
  ~OpenFileTable();

  std::optional<DosHandle> FreeHandle() const;
  void Put(DosHandle handle, OpenFile file);
  OpenFile* Find(DosHandle handle);
  // Removes the file from the table; the caller closes it.
  std::optional<OpenFile> Take(DosHandle handle);

 private:
  static constexpr DosHandle kFirstFileHandle = 5;
  std::array<std::optional<OpenFile>, 20> slots_;
};

}  // namespace gk::dosfs
