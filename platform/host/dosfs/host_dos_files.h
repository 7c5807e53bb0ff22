// The DOS file services over the host file system.
#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_files.h"
#include "platform/host/dosfs/directory_names.h"
#include "platform/host/dosfs/dos_path.h"
#include "platform/host/dosfs/drive_table.h"
#include "platform/host/dosfs/host_directory.h"
#include "platform/host/dosfs/open_files.h"

namespace gk {

// The DOS file services over the host file system. Drives are host
// directories; every host entry has an 8.3 name made as DOSBox makes it, and
// names are looked up ignoring case. Only regular files and directories are
// in the namespace. The DOS rules for read-only files are enforced here,
// also for a program that runs as root.
class HostDosFiles : public DosFiles {
 public:
  // `home`: the directory of host paths typed as "~/..." (empty: none).
  explicit HostDosFiles(std::vector<DriveMount> drives, char currentDrive = 'C',
                        std::string home = {});

  DosError Open(std::string_view path, OpenAccess access, DosHandle& handle) override;
  DosError Create(std::string_view path, std::uint8_t attributes, DosHandle& handle) override;
  DosError Read(DosHandle handle, void* buffer, std::uint32_t count, std::uint32_t& done) override;
  DosError Write(DosHandle handle, const void* buffer, std::uint32_t count,
                 std::uint32_t& done) override;
  DosError Seek(DosHandle handle, std::int32_t offset, SeekOrigin origin,
                std::uint32_t& position) override;
  DosError Close(DosHandle handle) override;
  DosError Commit(DosHandle handle) override;

  DosError Delete(std::string_view path) override;
  DosError Rename(std::string_view from, std::string_view to) override;
  DosError GetAttributes(std::string_view path, std::uint8_t& attributes) override;
  DosError SetAttributes(std::string_view path, std::uint8_t attributes) override;

  DosError FindFirst(std::string_view pattern, std::uint8_t attributeMask,
                     DosFindData& data) override;
  DosError FindNext(DosFindData& data) override;

  DosError MakeDirectory(std::string_view path) override;
  DosError ChangeDirectory(std::string_view path) override;
  DosError GetCurrentDirectory(std::uint8_t drive, std::string& path) override;
  std::uint8_t GetCurrentDrive() override;
  std::uint8_t SetCurrentDrive(std::uint8_t drive) override;
  bool SameFile(std::string_view a, std::string_view b) override;
  bool GetFileVersion(std::string_view path, FileVersion& version) override;
  std::string DosPathOf(std::string_view typedPath) override;
  DosError MakeHostDirectory(std::string_view typedPath) override;
  std::string LongNameOf(std::string_view dosPath) override;

  // For the host layer, not for the system:
  // The host path of an existing file or directory.
  std::optional<std::string> HostPath(std::string_view dosPath);
  // DosPathOf for a host path in the host's own bytes, as the file system
  // and the environment give it.
  std::string DosPathOfHostPath(std::string_view hostPath);
  const std::vector<DriveMount>& Drives() const { return mounts_; }

 private:
  struct Located;
  struct Search;
  // The entries of one listing in the order searches return them: what the
  // listing said each is (by entry index), all of them by DOS name, and by
  // DOS name those that may be directories (listed as such, or unknown). A
  // search keeps the order it started with, so that listing the directory
  // again meanwhile leaves the search as it was.
  struct SearchOrder {
    std::vector<dosfs::EntryKind> kinds;
    std::vector<std::uint32_t> byName;
    std::vector<std::uint32_t> directoriesByName;
  };
  // The names of a host directory and the order of its last listing, kept
  // while the directory is unchanged.
  struct Listing {
    dosfs::DirectoryNames names;
    std::shared_ptr<const SearchOrder> order;
    FileVersion version;
    bool listed = false;
  };
  struct Drive {
    std::string hostDirectory;
    std::vector<std::string> currentDirectory;  // DOS names from the root
  };

  DosError Parse(std::string_view path, dosfs::LastComponent last, dosfs::DosPath& parsed);
  DosError EnterDirectories(const dosfs::DosPath& parsed, std::size_t count,
                            std::string& hostDirectory, std::vector<std::string>* dosNames);
  DosError Locate(std::string_view path, Located& located);
  DosError LocateNew(std::string_view path, Located& located);
  const Listing* ListingOf(const std::string& hostDirectory, int& error);
  const dosfs::DirectoryNames* NamesOf(const std::string& hostDirectory, int& error);
  std::string NewHostPath(const Located& located);
  DosError AddOpenFile(int descriptor, OpenAccess access, DosHandle& handle);
  std::shared_ptr<Search> StartSearch(const std::string& hostDirectory, bool isRoot,
                                      std::string_view pattern, std::uint8_t attributeMask,
                                      int& error);

  std::string ExpandedHostPath(std::string_view hostPath) const;

  std::vector<DriveMount> mounts_;
  std::string home_;
  std::array<std::optional<Drive>, 26> drives_;
  int currentDrive_ = 2;
  std::map<std::string, Listing> listings_;  // by host directory
  dosfs::OpenFileTable files_;
};

}  // namespace gk
