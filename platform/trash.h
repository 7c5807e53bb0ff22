// The trash service: files moved where the user's file manager can restore them, and replaced
// whole.
#pragma once

#include <string_view>

#include "platform/dos_error.h"

namespace gk {

// Files moved to the user's trash instead of being deleted at once, and
// files replaced by whole new ones in one step. Paths are DOS paths.
class Trash {
 public:
  virtual ~Trash() = default;

  // Moves an existing file to the trash, or deletes it where no trash can
  // take it. Refused as a delete is: a read-only file or a directory gives
  // kDosAccessDenied, a missing one kDosFileNotFound.
  virtual DosError MoveToTrash(std::string_view path) = 0;

  // Puts the file `from` in the place of `to` in one rename, so that `to`
  // is at every moment the old file or the new one; the new file takes the
  // old one's host name. A missing `to` is a plain rename. With `trashOld`
  // the old file goes to the trash as well. Refused as a delete of `to` is
  // (kDosAccessDenied for a read-only file or a directory); both files lie
  // on one drive (else kDosNotSameDevice).
  virtual DosError ReplaceFile(std::string_view from, std::string_view to, bool trashOld) = 0;
};

}  // namespace gk
