// The freedesktop.org trash (home, a volume's own, or a plain delete) and whole replacements.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/host/dosfs/host_dos_files.h"
#include "platform/trash.h"

namespace gk {

namespace dosfs {
// The Path value of a .trashinfo: every byte but the unreserved ones and
// '/' as %XX.
std::string PercentEncoded(std::string_view path);
// How a file enters the trash: renamed into it, or linked there while it
// also stays where it is (a rename over it follows).
enum class TrashStep { Move, Link };
// Puts the host file into the trash directory (its files/ and info/ made
// as needed), the info file recording `pathInInfo`. False when the trash
// cannot take it; the file is then where it was.
bool MoveIntoTrashDirectory(const std::string& hostFile, const std::string& trash,
                            const std::string& pathInInfo, TrashStep step);
}  // namespace dosfs

// The user's trash, laid out as freedesktop.org desktops keep it. A file goes to the
// home trash when that lies on the file's file system, else to
// TOPDIR/.Trash-UID on the file's own volume; where neither can be written,
// it is deleted. Its TRASH/info/NAME.trashinfo is made first (exclusively,
// NAME the first free one), then the file is renamed to TRASH/files/NAME;
// a file that another one replaces is linked there instead, just before the
// rename over it.
class HostTrash : public Trash {
 public:
  // `homeTrash`: the home trash directory, $XDG_DATA_HOME/Trash (made
  // when missing); empty for none.
  HostTrash(HostDosFiles& files, std::string homeTrash);

  DosError MoveToTrash(std::string_view path) override;
  DosError ReplaceFile(std::string_view from, std::string_view to, bool trashOld) override;

 private:
  // Puts the host file in the trash that takes it; false when none does.
  bool MoveHostFileToTrash(const std::string& hostFile, dosfs::TrashStep step);
  // kDosOk for an existing file that a delete would not refuse.
  DosError CheckRemovable(std::string_view path);

  HostDosFiles& files_;
  std::string homeTrash_;
};

}  // namespace gk
