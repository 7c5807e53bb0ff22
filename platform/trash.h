// The trash service: a file moved where the user's file manager can restore it.
#pragma once

#include <string_view>

#include "platform/dos_error.h"

namespace gk {

// Moves files to the user's trash instead of deleting them at once.
class Trash {
 public:
  virtual ~Trash() = default;

  // Moves an existing file (a DOS path) to the trash, or deletes it where no
  // trash can take it. Refused as a delete is: a read-only file or a
  // directory gives kDosAccessDenied, a missing one kDosFileNotFound.
  virtual DosError MoveToTrash(std::string_view path) = 0;
};

}  // namespace gk
