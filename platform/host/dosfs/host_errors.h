// DOS error numbers for failed host calls.
#pragma once

#include "platform/dos_error.h"

namespace gk::dosfs {

// What the failed host call was doing: it decides how ENOENT and EIO read.
enum class ErrnoContext {
  File,   // a missing entry is a missing file (2)
  Path,   // a missing entry is a missing path (3)
  Read,   // an I/O error is a disk read error (100)
  Write,  // an I/O error is a disk write error (101)
};

DosError DosErrorFromErrno(int error, ErrnoContext context);

}  // namespace gk::dosfs
