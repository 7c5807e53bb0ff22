// The DOS file services: attributes, directory entries, handles and paths.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_error.h"

namespace gk {

// File attribute bits as DOS reports them.
namespace attr {
inline constexpr std::uint8_t kReadOnly = 0x01;
inline constexpr std::uint8_t kHidden = 0x02;
inline constexpr std::uint8_t kSystem = 0x04;
inline constexpr std::uint8_t kVolumeLabel = 0x08;
inline constexpr std::uint8_t kDirectory = 0x10;
inline constexpr std::uint8_t kArchive = 0x20;
// The mask that lists everything but volume labels (find first with 37h).
inline constexpr std::uint8_t kAnyFile = 0x37;
}  // namespace attr

using DosHandle = std::uint16_t;

enum class OpenAccess : std::uint8_t { Read = 0, Write = 1, ReadWrite = 2 };
enum class SeekOrigin : std::uint8_t { Start = 0, Current = 1, End = 2 };

// One directory entry as find first / find next present it.
struct DosDirEntry {
  std::string name;  // 8.3 name, upper case, code page 437
  std::uint8_t attributes = 0;
  std::uint32_t size = 0;
  std::uint16_t time = 0;  // DOS packed time
  std::uint16_t date = 0;  // DOS packed date
};

// What is left of a search, kept by the file services that run it.
struct DosSearch {
  virtual ~DosSearch() = default;
};

// The disk transfer area of a search: the current entry and what is left.
struct DosFindData {
  DosDirEntry entry;
  std::shared_ptr<DosSearch> search;
};

// The state of a file as the host keeps it, for caches of what a file holds:
// two equal versions of a file mean unchanged contents, unless `settling`,
// which says that the modification time is less than two seconds old, so
// that an edit within the clock's resolution could leave every field as it
// was.
struct FileVersion {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modifiedNanoseconds = 0;
  std::int64_t changedNanoseconds = 0;
  bool settling = false;

  bool SameAs(const FileVersion& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           modifiedNanoseconds == other.modifiedNanoseconds &&
           changedNanoseconds == other.changedNanoseconds;
  }
};

// The DOS file services (int 21h). Paths are DOS paths in code page 437:
// an optional drive letter and colon, backslashes (slashes are accepted),
// names in any case. Every call returns kDosOk or a DOS error number.
class DosFiles {
 public:
  virtual ~DosFiles() = default;

  virtual DosError Open(std::string_view path, OpenAccess access, DosHandle& handle) = 0;
  // Creates a file or truncates an existing one, opened for reading and writing.
  virtual DosError Create(std::string_view path, std::uint8_t attributes, DosHandle& handle) = 0;
  virtual DosError Read(DosHandle handle, void* buffer, std::uint32_t count,
                        std::uint32_t& done) = 0;
  virtual DosError Write(DosHandle handle, const void* buffer, std::uint32_t count,
                         std::uint32_t& done) = 0;
  virtual DosError Seek(DosHandle handle, std::int32_t offset, SeekOrigin origin,
                        std::uint32_t& position) = 0;
  virtual DosError Close(DosHandle handle) = 0;
  // Commit file (68h): what was written through the handle reaches the disk.
  virtual DosError Commit(DosHandle handle) = 0;

  virtual DosError Delete(std::string_view path) = 0;
  virtual DosError Rename(std::string_view from, std::string_view to) = 0;
  virtual DosError GetAttributes(std::string_view path, std::uint8_t& attributes) = 0;
  virtual DosError SetAttributes(std::string_view path, std::uint8_t attributes) = 0;

  // Find first fills data.entry with the first match; find next moves on.
  // No (more) matches: kDosNoMoreFiles (find first may also say 2 or 3).
  virtual DosError FindFirst(std::string_view pattern, std::uint8_t attributeMask,
                             DosFindData& data) = 0;
  virtual DosError FindNext(DosFindData& data) = 0;

  virtual DosError MakeDirectory(std::string_view path) = 0;
  // Changes the current directory of the drive the path names (or of the
  // current drive); the current drive itself stays.
  virtual DosError ChangeDirectory(std::string_view path) = 0;
  // The current directory of a drive (0 = current drive, 1 = A:, 3 = C:)
  // without drive and leading backslash, upper case ("" at the root).
  virtual DosError GetCurrentDirectory(std::uint8_t drive, std::string& path) = 0;
  // 0 = A:, 2 = C:.
  virtual std::uint8_t GetCurrentDrive() = 0;
  // Selects a drive (0 = A:) when it exists; returns the number of drives.
  virtual std::uint8_t SetCurrentDrive(std::uint8_t drive) = 0;

  // True when both paths name one existing file, also through two drives
  // or a link (as the host's files decide, not the texts).
  virtual bool SameFile(std::string_view a, std::string_view b) = 0;
  // The host's version of an existing file; false when there is none.
  virtual bool GetFileVersion(std::string_view path, FileVersion& version) = 0;

  // Host paths, as the player's desktop shows them: an absolute path, or
  // "~/" and a path in the user's home ("/home/ann/User Maps"), in code page
  // 437 as they were typed; the host finds them under its own names.
  // The DOS path through the drive table and the 8.3 names, as a DOS program
  // in DOSBox sees it ("C:\HOME\ANN\USERMA~1", a drive root as "C:\"). A
  // last name that does not exist gets the 8.3 name it would get if it were
  // made now. Empty when no drive holds the path or a directory on the way
  // is missing.
  virtual std::string DosPathOf(std::string_view typedPath) = 0;
  // Makes the directory a host path names, under its host name (one level).
  virtual DosError MakeHostDirectory(std::string_view typedPath) = 0;
  // The host's own name of an entry listed under an 8.3 alias, in code page
  // 437 ('?' where it has no form); empty for an entry listed under its own
  // name, or none at all.
  virtual std::string LongNameOf(std::string_view dosPath) = 0;
};

}  // namespace gk
