// The handle table of the process.
#include "platform/host/dosfs/open_files.h"

#include <unistd.h>

namespace gk::dosfs {

// Slots indexed by DOS handle own the host descriptors: FreeHandle picks a slot without reserving
// it, Put fills it, and Take passes ownership out, so the destructor closes only what remains.
OpenFileTable::~OpenFileTable() {
  for (const std::optional<OpenFile>& slot : slots_) {
    if (slot) close(slot->descriptor);
  }
}

std::optional<DosHandle> OpenFileTable::FreeHandle() const {
  for (std::size_t handle = kFirstFileHandle; handle < slots_.size(); ++handle) {
    if (!slots_[handle]) return static_cast<DosHandle>(handle);
  }
  return std::nullopt;
}

void OpenFileTable::Put(DosHandle handle, OpenFile file) {
  // An occupied slot would be overwritten without closing its descriptor, so pass a free handle.
  slots_.at(handle) = file;
}

OpenFileTable::OpenFile* OpenFileTable::Find(DosHandle handle) {
  if (handle < kFirstFileHandle || handle >= slots_.size() || !slots_[handle]) return nullptr;
  return &*slots_[handle];
}

std::optional<OpenFileTable::OpenFile> OpenFileTable::Take(DosHandle handle) {
  OpenFile* file = Find(handle);
  if (file == nullptr) return std::nullopt;
  // Copied first, because the reset destroys what `file` points to.
  const OpenFile taken = *file;
  slots_[handle].reset();
  return taken;
}

}  // namespace gk::dosfs
