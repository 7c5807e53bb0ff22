// DOS error numbers for failed host calls.
#include "platform/host/dosfs/host_errors.h"

#include <cerrno>

namespace gk::dosfs {

DosError DosErrorFromErrno(int error, ErrnoContext context) {
  switch (error) {
    case ENOENT:
      return context == ErrnoContext::Path ? kDosPathNotFound : kDosFileNotFound;
    case ENOTDIR:
      return kDosPathNotFound;
    case ENOSPC:
    case EDQUOT:
      return kDosDiskWriteError;
    case EIO:
      return context == ErrnoContext::Write ? kDosDiskWriteError : kDosDiskReadError;
    case EMFILE:
    case ENFILE:
      return kDosTooManyOpenFiles;
    default:  // EACCES, EPERM, EROFS, EISDIR, EEXIST and everything else
      return kDosAccessDenied;
  }
}

}  // namespace gk::dosfs
