// The DOS file services over the host file system.
#include "platform/host/dosfs/host_dos_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <limits>

#include "platform/host/dosfs/dos_time.h"
#include "platform/host/dosfs/entry_stats.h"
#include "platform/host/dosfs/host_errors.h"
#include "platform/host/dosfs/name_pattern.h"
#include "platform/host/dosfs/short_names.h"
#include "platform/host/terminal/cp437.h"

namespace gk {
namespace {

using dosfs::EntryKind;

// DOS error 17: a rename may not move a file to another drive.
constexpr DosError kDosNotSameDevice = 17;

using dosfs::EntryStat;
using dosfs::IsReadOnly;

std::uint8_t AttributesOf(EntryKind kind, bool readOnly, std::string_view hostName) {
  std::uint8_t attributes = kind == EntryKind::Directory ? attr::kDirectory : attr::kArchive;
  if (readOnly) attributes |= attr::kReadOnly;
  if (!hostName.empty() && hostName.front() == '.') attributes |= attr::kHidden;
  return attributes;
}

DosDirEntry DirEntryOf(std::string name, const EntryStat& stat, std::string_view hostName) {
  DosDirEntry entry;
  entry.name = std::move(name);
  entry.attributes = AttributesOf(stat.kind, stat.readOnly, hostName);
  if (stat.kind == EntryKind::File) {
    entry.size = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(stat.size, std::numeric_limits<std::uint32_t>::max()));
  }
  const dosfs::DosTimestamp stamp = dosfs::DosTimestampOf(stat.modified);
  entry.time = stamp.time;
  entry.date = stamp.date;
  return entry;
}

// Opened without blocking, so that a FIFO put in a file's place between the
// look-up and the open cannot hang the program; the check after the open
// then turns it away.
int OpenHostFile(const std::string& path, int flags, mode_t mode = 0) {
  // O_CLOEXEC keeps the descriptor out of programs started by exec, and O_NOCTTY keeps a terminal
  // device from becoming the controlling terminal.
  return open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, mode);
}

// 0, or the DOS error for a descriptor that is no regular file (then closed).
DosError KeepRegularFile(int descriptor) {
  struct stat info {};
  if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(descriptor);
    return kDosFileNotFound;
  }
  // Not blocking was wanted for the open alone; from here on the descriptor has ordinary blocking
  // reads and writes.
  fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
  return kDosOk;
}

// Renames without replacing an entry of the target name that the namespace
// does not show (a FIFO, say); plain rename() where the file system lacks
// the no-replace flag.
int RenameHostEntry(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  // These two errors can mean that the flag is not supported. EINVAL also comes from moving a
  // directory into itself, and then the plain rename below fails with it again.
  if (errno != EINVAL && errno != ENOSYS) return errno;
  struct stat info {};
  // lstat does not follow links, so a dangling link at the target counts as an entry and is not
  // replaced.
  if (lstat(to.c_str(), &info) == 0) return EEXIST;
  return rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Sorts entry indices by DOS name. Each DOS name (12 bytes at most, no NUL)
// becomes a key of two big-endian integers beside its index, so that the
// sort compares integers in one block of memory instead of following
// indices to the names; zeros after the name make a prefix the smaller, as
// for the names themselves.
void SortByName(std::vector<std::uint32_t>& indices, const dosfs::DirectoryNames::Entry* entries) {
  struct Key {
    std::uint64_t high = 0;
    std::uint32_t low = 0;
    std::uint32_t index = 0;
  };
  constexpr std::size_t kKeyLength = 12;
  std::vector<Key> keys(indices.size());
  for (std::size_t i = 0; i < indices.size(); ++i) {
    const std::string_view name = entries[indices[i]].dosName;
    Key& key = keys[i];
    for (std::size_t at = 0; at < kKeyLength; ++at) {
      const std::uint64_t byte = at < name.size() ? static_cast<std::uint8_t>(name[at]) : 0;
      if (at < 8) {
        key.high |= byte << (8 * (7 - at));
      } else {
        key.low |= static_cast<std::uint32_t>(byte << (8 * (11 - at)));
      }
    }
    key.index = indices[i];
  }
  std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
    return a.high != b.high ? a.high < b.high : a.low < b.low;
  });
  for (std::size_t i = 0; i < keys.size(); ++i) indices[i] = keys[i].index;
}

}  // namespace

// An entry named by a DOS path, existing or not.
struct HostDosFiles::Located {
  int drive = 0;
  bool isRoot = false;
  bool endsWithSeparator = false;
  // For the root this is the drive's own host directory, which HostPath returns without joining a
  // name.
  std::string hostDirectory;                // the host directory that holds the entry
  std::vector<std::string> dosDirectories;  // DOS names of the directories to it
  // Keeps the case the program wrote, which a new host entry then gets.
  std::string requestedName;                // the last component as written, cut to 8.3
  // Empty for the root and for a missing entry. HostPath therefore does not name a missing entry;
  // its path comes from NewHostPath.
  std::string hostName;                     // of the existing entry
  std::string dosName;  // of the existing entry, else the requested name in upper case
  EntryKind kind = EntryKind::Missing;
  // Filled in when kind is File or Directory; a dangling link has kind Other and no stat result.
  struct stat info {};

  std::string HostPath() const {
    return isRoot ? hostDirectory : dosfs::JoinHostPath(hostDirectory, hostName);
  }
};

HostDosFiles::HostDosFiles(std::vector<DriveMount> drives, char currentDrive, std::string home)
    : home_(std::move(home)) {
  for (DriveMount& mount : drives) {
    mount.letter = dosfs::UpperAscii(mount.letter);
    if (mount.letter < 'A' || mount.letter > 'Z' || drives_[mount.letter - 'A']) continue;
    mount.hostDirectory = dosfs::WithoutTrailingSlashes(std::move(mount.hostDirectory));
    drives_[mount.letter - 'A'] = Drive{mount.hostDirectory, {}};
    mounts_.push_back(std::move(mount));
  }
  const int wanted = dosfs::UpperAscii(currentDrive) - 'A';
  if (wanted >= 0 && wanted < 26 && drives_[wanted]) {
    currentDrive_ = wanted;
  } else if (!mounts_.empty()) {
    currentDrive_ = mounts_.front().letter - 'A';
  }
}

// ---- Paths and names ----

DosError HostDosFiles::Parse(std::string_view path, dosfs::LastComponent last,
                             dosfs::DosPath& parsed) {
  // A null for an unmounted drive makes the parser refuse the path. After a successful Parse,
  // drives_[parsed.drive] is therefore known to be set, and the methods below use it without a
  // check.
  const auto currentDirectoryOf = [this](int drive) -> const std::vector<std::string>* {
    return drive >= 0 && drive < 26 && drives_[drive] ? &drives_[drive]->currentDirectory : nullptr;
  };
  return dosfs::ParseDosPath(path, currentDrive_, currentDirectoryOf, last, parsed);
}

// A directory is listed again only when it changed since its last listing,
// or may have changed unseen (a modification time too recent to tell).
const HostDosFiles::Listing* HostDosFiles::ListingOf(const std::string& hostDirectory, int& error) {
  Listing& listing = listings_[hostDirectory];
  struct stat info {};
  const bool known = stat(hostDirectory.c_str(), &info) == 0;
  const FileVersion version = known ? dosfs::VersionOf(info) : FileVersion{};
  if (known && listing.listed && !version.settling && version.SameAs(listing.version)) {
    error = 0;
    return &listing;
  }
  listing.listed = false;
  auto order = std::make_shared<SearchOrder>();
  {
    // Let go of the host's listing before the sort needs its keys.
    dosfs::HostListing listed;
    error = dosfs::ListHostDirectory(hostDirectory, listed);
    if (error != 0) return nullptr;
    listing.names.UpdateListed(std::move(listed.names), &order->byName);
    order->kinds.assign(listing.names.Entries().size(), EntryKind::Missing);
    for (std::size_t i = 0; i < order->byName.size(); ++i) {
      order->kinds[order->byName[i]] = listed.kinds[i];
    }
  }
  SortByName(order->byName, listing.names.Entries().data());
  for (const std::uint32_t index : order->byName) {
    const EntryKind kind = order->kinds[index];
    if (kind == EntryKind::Directory || kind == EntryKind::Missing) {
      order->directoriesByName.push_back(index);
    }
  }
  listing.order = std::move(order);
  listing.version = version;
  listing.listed = known;
  return &listing;
}

const dosfs::DirectoryNames* HostDosFiles::NamesOf(const std::string& hostDirectory, int& error) {
  const Listing* listing = ListingOf(hostDirectory, error);
  return listing == nullptr ? nullptr : &listing->names;
}

DosError HostDosFiles::EnterDirectories(const dosfs::DosPath& parsed, std::size_t count,
                                        std::string& hostDirectory,
                                        std::vector<std::string>* dosNames) {
  hostDirectory = drives_[parsed.drive]->hostDirectory;
  for (std::size_t i = 0; i < count; ++i) {
    int error = 0;
    const dosfs::DirectoryNames* names = NamesOf(hostDirectory, error);
    if (names == nullptr) return dosfs::DosErrorFromErrno(error, dosfs::ErrnoContext::Path);
    const auto* entry = names->Find(dosfs::UpperAscii(parsed.components[i]));
    if (entry == nullptr) return kDosPathNotFound;
    std::string path = dosfs::JoinHostPath(hostDirectory, names->HostName(*entry));
    struct stat info {};
    if (dosfs::StatEntry(path, info) != EntryKind::Directory) return kDosPathNotFound;
    if (dosNames != nullptr) dosNames->push_back(entry->dosName.Str());
    hostDirectory = std::move(path);
  }
  return kDosOk;
}

DosError HostDosFiles::Locate(std::string_view path, Located& located) {
  dosfs::DosPath parsed;
  if (const DosError error = Parse(path, dosfs::LastComponent::Name, parsed)) return error;
  located.drive = parsed.drive;
  located.endsWithSeparator = parsed.endsWithSeparator;
  if (parsed.components.empty()) {
    located.isRoot = true;
    located.hostDirectory = drives_[parsed.drive]->hostDirectory;
    located.kind = dosfs::StatEntry(located.hostDirectory, located.info);
    return located.kind == EntryKind::Directory ? kDosOk : kDosPathNotFound;
  }
  const std::size_t directories = parsed.components.size() - 1;
  if (const DosError error =
          EnterDirectories(parsed, directories, located.hostDirectory, &located.dosDirectories)) {
    return error;
  }
  located.requestedName = parsed.components.back();
  located.dosName = dosfs::UpperAscii(located.requestedName);
  int error = 0;
  const dosfs::DirectoryNames* names = NamesOf(located.hostDirectory, error);
  if (names == nullptr) return dosfs::DosErrorFromErrno(error, dosfs::ErrnoContext::Path);
  if (const auto* entry = names->Find(located.dosName)) {
    located.hostName = names->HostName(*entry);
    located.dosName = entry->dosName;
    located.kind = dosfs::StatEntry(located.HostPath(), located.info);
    // Listed but gone or unreadable (a dangling link): there, but no file.
    if (located.kind == EntryKind::Missing) located.kind = EntryKind::Other;
  }
  return kDosOk;
}

// A path for a new entry: a name DOS refuses is a path error, as for the
// characters DOS does not allow in new names.
DosError HostDosFiles::LocateNew(std::string_view path, Located& located) {
  const DosError error = Locate(path, located);
  if (error == kDosFileNotFound) return kDosPathNotFound;
  if (error != kDosOk) return error;
  // These rules bind new entries only: an existing file whose name would be refused for a new one
  // can still be created over.
  if (located.kind == EntryKind::Missing &&
      (located.endsWithSeparator || !dosfs::IsAllowedNewName(located.requestedName))) {
    return kDosPathNotFound;
  }
  return kDosOk;
}

// A new entry gets the name as the program wrote it, unless the host entry
// that had its DOS name was just removed: then it gets that entry's name
// back, so that a file replaced by a new one keeps the case of its name.
std::string HostDosFiles::NewHostPath(const Located& located) {
  const std::optional<std::string> vanished =
      listings_[located.hostDirectory].names.VanishedHostName(located.dosName);
  return dosfs::JoinHostPath(located.hostDirectory, vanished.value_or(located.requestedName));
}

// ---- Files and handles ----

DosError HostDosFiles::AddOpenFile(int descriptor, OpenAccess access, DosHandle& handle) {
  // Takes over the descriptor: it ends up in files_ or closed. A negative one is explained by
  // errno, so the caller must make no other call between the open and this one.
  if (descriptor < 0) return dosfs::DosErrorFromErrno(errno, dosfs::ErrnoContext::File);
  if (const DosError error = KeepRegularFile(descriptor)) return error;
  const std::optional<DosHandle> free = files_.FreeHandle();
  if (!free) {
    close(descriptor);
    return kDosTooManyOpenFiles;
  }
  files_.Put(*free, {descriptor, access});
  handle = *free;
  return kDosOk;
}

DosError HostDosFiles::Open(std::string_view path, OpenAccess access, DosHandle& handle) {
  Located located;
  if (const DosError error = Locate(path, located)) return error;
  if (located.kind == EntryKind::Missing || located.kind == EntryKind::Other) {
    return kDosFileNotFound;
  }
  if (located.kind == EntryKind::Directory) return kDosAccessDenied;
  // Checked here and not left to the host, which would let a process running as root write to the
  // file anyway.
  if (access != OpenAccess::Read && IsReadOnly(located.info)) return kDosAccessDenied;
  if (!files_.FreeHandle()) return kDosTooManyOpenFiles;
  const int flags = access == OpenAccess::Read    ? O_RDONLY
                    : access == OpenAccess::Write ? O_WRONLY
                                                  : O_RDWR;
  return AddOpenFile(OpenHostFile(located.HostPath(), flags), access, handle);
}

DosError HostDosFiles::Create(std::string_view path, std::uint8_t attributes, DosHandle& handle) {
  Located located;
  if (const DosError error = LocateNew(path, located)) return error;
  if (located.kind == EntryKind::Directory || located.kind == EntryKind::Other) {
    return kDosAccessDenied;
  }
  // Must come before the open: with no handle left, the open would already have emptied the old
  // file or made a new one.
  if (!files_.FreeHandle()) return kDosTooManyOpenFiles;
  const bool readOnly = (attributes & attr::kReadOnly) != 0;
  int descriptor = -1;
  if (located.kind == EntryKind::File) {
    if (IsReadOnly(located.info)) return kDosAccessDenied;
    descriptor = OpenHostFile(located.HostPath(), O_RDWR | O_TRUNC);
    // An existing file can become read-only here, 0644 turning into 0444, but without the
    // attribute it keeps its mode. The mask takes off the file type bits of st_mode.
    if (descriptor >= 0 && readOnly) fchmod(descriptor, located.info.st_mode & ~S_IWUSR & 07777);
  } else {
    // O_EXCL makes the open fail if an entry of this name has appeared since the look-up. A mode
    // of 0444 counts for later opens; this descriptor can still write.
    descriptor =
        OpenHostFile(NewHostPath(located), O_RDWR | O_CREAT | O_EXCL, readOnly ? 0444 : 0666);
  }
  return AddOpenFile(descriptor, OpenAccess::ReadWrite, handle);
}

DosError HostDosFiles::Read(DosHandle handle, void* buffer, std::uint32_t count,
                            std::uint32_t& done) {
  // Set before the checks, so done holds a valid count on errors too.
  done = 0;
  const dosfs::OpenFileTable::OpenFile* file = files_.Find(handle);
  if (file == nullptr) return kDosInvalidHandle;
  if (file->access == OpenAccess::Write) return kDosAccessDenied;
  char* bytes = static_cast<char*>(buffer);
  while (done < count) {
    // The host may return fewer bytes than asked, so the loop goes on until the count is met. The
    // end of the file is no error: the caller sees it as done below count.
    const ssize_t got = read(file->descriptor, bytes + done, count - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return dosfs::DosErrorFromErrno(errno, dosfs::ErrnoContext::Read);
    if (got == 0) break;
    done += static_cast<std::uint32_t>(got);
  }
  return kDosOk;
}

// Writing no bytes cuts the file at the current position, as under DOS.
DosError HostDosFiles::Write(DosHandle handle, const void* buffer, std::uint32_t count,
                             std::uint32_t& done) {
  done = 0;
  const dosfs::OpenFileTable::OpenFile* file = files_.Find(handle);
  if (file == nullptr) return kDosInvalidHandle;
  if (file->access == OpenAccess::Read) return kDosAccessDenied;
  if (count == 0) {
    // The position can lie beyond the end after a Seek; ftruncate then lengthens the file with
    // zero bytes.
    const off_t position = lseek(file->descriptor, 0, SEEK_CUR);
    if (position < 0 || ftruncate(file->descriptor, position) != 0) {
      return dosfs::DosErrorFromErrno(errno, dosfs::ErrnoContext::Write);
    }
    return kDosOk;
  }
  const char* bytes = static_cast<const char*>(buffer);
  while (done < count) {
    const ssize_t put = write(file->descriptor, bytes + done, count - done);
    if (put < 0 && errno == EINTR) continue;
    // Bytes written before the failure stay counted in done.
    if (put < 0) return dosfs::DosErrorFromErrno(errno, dosfs::ErrnoContext::Write);
    done += static_cast<std::uint32_t>(put);
  }
  return kDosOk;
}

// A position before the start or beyond what 32 bits hold is refused and the
// file position stays.
DosError HostDosFiles::Seek(DosHandle handle, std::int32_t offset, SeekOrigin origin,
                            std::uint32_t& position) {
  const dosfs::OpenFileTable::OpenFile* file = files_.Find(handle);
  if (file == nullptr) return kDosInvalidHandle;
  off_t base = 0;
  if (origin == SeekOrigin::Current) {
    base = lseek(file->descriptor, 0, SEEK_CUR);
  } else if (origin == SeekOrigin::End) {
    struct stat info {};
    // A failed fstat gives -1 with errno set, the same signs as a failed lseek, so one check below
    // serves both.
    base = fstat(file->descriptor, &info) == 0 ? info.st_size : -1;
  }
  if (base < 0) return dosfs::DosErrorFromErrno(errno, dosfs::ErrnoContext::Read);
  // With a file of 100 bytes, an offset of -10 from the end gives 90, while -101 gives -1 and is
  // refused before lseek can move anything.
  const off_t target = base + offset;
  if (target < 0 || target > std::numeric_limits<std::uint32_t>::max()) return kDosAccessDenied;
  if (lseek(file->descriptor, target, SEEK_SET) < 0) {
    return dosfs::DosErrorFromErrno(errno, dosfs::ErrnoContext::Read);
  }
  position = static_cast<std::uint32_t>(target);
  return kDosOk;
}

// A failing close can mean data that never reached the disk.
DosError HostDosFiles::Close(DosHandle handle) {
  const std::optional<dosfs::OpenFileTable::OpenFile> file = files_.Take(handle);
  if (!file) return kDosInvalidHandle;
  // On EINTR Linux has already released the descriptor. Closing again could hit a descriptor
  // opened since, so the call counts as done.
  if (close(file->descriptor) != 0 && errno != EINTR) {
    return dosfs::DosErrorFromErrno(errno, dosfs::ErrnoContext::Write);
  }
  return kDosOk;
}

DosError HostDosFiles::Commit(DosHandle handle) {
  const dosfs::OpenFileTable::OpenFile* file = files_.Find(handle);
  if (file == nullptr) return kDosInvalidHandle;
  // Waits until the host has handed the file's data to the storage device. The access mode is not
  // checked, so a handle opened for reading can be committed too.
  if (fsync(file->descriptor) != 0) {
    return dosfs::DosErrorFromErrno(errno, dosfs::ErrnoContext::Write);
  }
  return kDosOk;
}

// ---- Directory entries ----

DosError HostDosFiles::Delete(std::string_view path) {
  Located located;
  if (const DosError error = Locate(path, located)) return error;
  if (located.kind == EntryKind::Missing || located.kind == EntryKind::Other) {
    return kDosFileNotFound;
  }
  // The read-only check has to be made here, because unlink asks for write permission on the
  // directory and not on the file.
  if (located.kind == EntryKind::Directory || IsReadOnly(located.info)) return kDosAccessDenied;
  if (unlink(located.HostPath().c_str()) != 0) {
    return dosfs::DosErrorFromErrno(errno, dosfs::ErrnoContext::File);
  }
  return kDosOk;
}

DosError HostDosFiles::Rename(std::string_view from, std::string_view to) {
  Located source;
  if (const DosError error = Locate(from, source)) return error;
  if (source.kind == EntryKind::Missing || source.kind == EntryKind::Other) {
    return kDosFileNotFound;
  }
  // The root passes the kind check above as a directory, but it has no name to change.
  if (source.isRoot) return kDosAccessDenied;
  Located target;
  if (const DosError error = LocateNew(to, target)) return error;
  // Comes after LocateNew, so a bad target path is reported as such even when it is on another
  // drive.
  if (target.drive != source.drive) return kDosNotSameDevice;
  // Renaming an entry to its own name in another case also ends here, since the look-up ignores
  // case and finds the source itself.
  if (target.kind != EntryKind::Missing) return kDosAccessDenied;
  if (const int error = RenameHostEntry(source.HostPath(), NewHostPath(target))) {
    return dosfs::DosErrorFromErrno(error, dosfs::ErrnoContext::File);
  }
  return kDosOk;
}

DosError HostDosFiles::GetAttributes(std::string_view path, std::uint8_t& attributes) {
  Located located;
  if (const DosError error = Locate(path, located)) return error;
  if (located.kind == EntryKind::Missing || located.kind == EntryKind::Other) {
    return kDosFileNotFound;
  }
  attributes = AttributesOf(located.kind, IsReadOnly(located.info), located.hostName);
  return kDosOk;
}

// Read-only is the owner's write bit. Hidden and system are accepted without
// effect on the host, and so is read-only on a directory, which DOS does not
// enforce either.
DosError HostDosFiles::SetAttributes(std::string_view path, std::uint8_t attributes) {
  if ((attributes & (attr::kDirectory | attr::kVolumeLabel)) != 0) return kDosAccessDenied;
  Located located;
  if (const DosError error = Locate(path, located)) return error;
  if (located.kind == EntryKind::Missing || located.kind == EntryKind::Other) {
    return kDosFileNotFound;
  }
  if (located.kind == EntryKind::Directory) return kDosOk;
  const mode_t mode = located.info.st_mode & 07777;
  // Only the owner's bit changes: 0664 becomes 0464 with read-only set, and 0444 becomes 0644
  // without it. When nothing changes, chmod is not called.
  const mode_t wanted = (attributes & attr::kReadOnly) != 0 ? mode & ~S_IWUSR : mode | S_IWUSR;
  if (wanted != mode && chmod(located.HostPath().c_str(), wanted) != 0) {
    return dosfs::DosErrorFromErrno(errno, dosfs::ErrnoContext::File);
  }
  return kDosOk;
}

// ---- Directory search ----

// A search returns the directories by name, "." and ".." among them, and
// then the files by name, as DOSBox orders them. It walks its listing's
// order as it goes and reads the attributes of what it returns when it gets
// there, so that a search that stops early reads little more than what it
// returned. The entries are read in batches, each as large as all returned
// before it, up to a limit: the stats of a large directory then run side by
// side, and a search never reads ahead more than it has returned.
struct HostDosFiles::Search : DosSearch {
  ~Search() override {
    if (directory >= 0) close(directory);
  }
  bool Next(DosDirEntry& entry);

  const dosfs::DirectoryNames* names = nullptr;  // kept by the file services
  std::shared_ptr<const SearchOrder> order;
  int directory = -1;
  dosfs::PaddedName pattern{};
  std::uint8_t excluded = 0;
  std::size_t dot = 0;  // the dot entry to come; kDots.size() when none
  static constexpr std::array<std::string_view, 2> kDots = {".", ".."};

 private:
  static constexpr std::size_t kLargestBatch = 16384;
  bool Matches(std::string_view dosName, std::string_view hostName, bool isDot) const;
  bool Accept(std::string_view dosName, std::string_view hostName, bool isDot, EntryKind kind,
              const EntryStat& stat, DosDirEntry& entry) const;
  bool NextDot(DosDirEntry& entry);
  bool NextDirectory(DosDirEntry& entry);
  bool NextFile(DosDirEntry& entry);
  bool ReadBatch(const std::vector<std::uint32_t>& candidates, EntryKind kind);

  bool inFiles = false;  // past the directories
  std::size_t next = 0;  // in the candidates of the part it is in
  std::size_t returned = 0;
  std::vector<std::uint32_t> batch;  // entry indices of the candidates that match
  std::vector<EntryStat> batchStats;
  std::size_t batchNext = 0;
};

// A hidden name is passed over before its stat.
bool HostDosFiles::Search::Matches(std::string_view dosName, std::string_view hostName,
                                   bool isDot) const {
  if (!dosfs::MatchesPattern(pattern, dosfs::PadName(dosName))) return false;
  return isDot || (excluded & attr::kHidden) == 0 || hostName.front() != '.';
}

// The entry as the search returns it, when it still is of the kind searched
// for (it may have gone, or turned into something else, since the listing)
// and shows no attribute the search leaves out.
bool HostDosFiles::Search::Accept(std::string_view dosName, std::string_view hostName, bool isDot,
                                  EntryKind kind, const EntryStat& stat, DosDirEntry& entry) const {
  if (stat.kind != kind) return false;
  entry = DirEntryOf(std::string(dosName), stat, isDot ? "" : hostName);
  return (entry.attributes & excluded) == 0;
}

// The next batch of the candidates (from `next` on) that match and that the
// listing calls of this kind, or could not tell, stat'ed together.
bool HostDosFiles::Search::ReadBatch(const std::vector<std::uint32_t>& candidates, EntryKind kind) {
  // The next records are asked for from memory while the names are matched.
  constexpr std::size_t kAhead = 8;
  const std::size_t size = std::clamp<std::size_t>(returned, 1, kLargestBatch);
  batch.clear();
  while (next < candidates.size() && batch.size() < size) {
    const std::uint32_t index = candidates[next++];
    if (next + kAhead < candidates.size()) {
      __builtin_prefetch(&names->Entries()[candidates[next + kAhead]]);
    }
    const EntryKind listedKind = order->kinds[index];
    if (listedKind != kind && listedKind != EntryKind::Missing) continue;
    const dosfs::DirectoryNames::Entry& listed = names->Entries()[index];
    if (Matches(listed.dosName, names->HostName(listed), false)) batch.push_back(index);
  }
  std::vector<const char*> hostNames;
  hostNames.reserve(batch.size());
  for (const std::uint32_t index : batch) {
    hostNames.push_back(names->HostName(names->Entries()[index]).data());
  }
  batchStats.resize(batch.size());
  dosfs::StatEntriesAt(directory, hostNames, batchStats);
  batchNext = 0;
  return !batch.empty();
}

bool HostDosFiles::Search::NextDot(DosDirEntry& entry) {
  const std::string_view name = kDots[dot++];
  if (!Matches(name, name, true)) return false;
  const EntryStat stat = dosfs::StatEntryAt(directory, name.data());
  return Accept(name, name, true, EntryKind::Directory, stat, entry);
}

bool HostDosFiles::Search::NextDirectory(DosDirEntry& entry) {
  for (;;) {
    if (batchNext == batch.size() && !ReadBatch(order->directoriesByName, EntryKind::Directory)) {
      while (dot < kDots.size()) {
        if (NextDot(entry)) return true;
      }
      return false;
    }
    const dosfs::DirectoryNames::Entry& listed = names->Entries()[batch[batchNext]];
    if (dot < kDots.size() && kDots[dot] < std::string_view(listed.dosName)) {
      if (NextDot(entry)) return true;
      continue;
    }
    const EntryStat& stat = batchStats[batchNext++];
    if (Accept(listed.dosName, names->HostName(listed), false, EntryKind::Directory, stat, entry)) {
      return true;
    }
  }
}

bool HostDosFiles::Search::NextFile(DosDirEntry& entry) {
  do {
    while (batchNext < batch.size()) {
      const dosfs::DirectoryNames::Entry& listed = names->Entries()[batch[batchNext]];
      const EntryStat& stat = batchStats[batchNext++];
      if (Accept(listed.dosName, names->HostName(listed), false, EntryKind::File, stat, entry)) {
        return true;
      }
    }
  } while (ReadBatch(order->byName, EntryKind::File));
  return false;
}

bool HostDosFiles::Search::Next(DosDirEntry& entry) {
  if (!inFiles) {
    if ((excluded & attr::kDirectory) == 0 && NextDirectory(entry)) {
      ++returned;
      return true;
    }
    inFiles = true;
    next = 0;
    batch.clear();
    batchNext = 0;
  }
  if (!NextFile(entry)) return false;
  ++returned;
  return true;
}

std::shared_ptr<HostDosFiles::Search> HostDosFiles::StartSearch(const std::string& hostDirectory,
                                                                bool isRoot,
                                                                std::string_view pattern,
                                                                std::uint8_t attributeMask,
                                                                int& error) {
  const Listing* listing = ListingOf(hostDirectory, error);
  // The volume label alone asks for the label only, and there is none.
  if (listing == nullptr || attributeMask == attr::kVolumeLabel) return nullptr;
  auto search = std::make_shared<Search>();
  search->names = &listing->names;
  search->order = listing->order;
  search->directory = open(hostDirectory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (search->directory < 0) {
    error = errno;
    return nullptr;
  }
  search->pattern = dosfs::PadPattern(dosfs::UpperAscii(pattern));
  // Normal files are always found; hidden, system and directory entries
  // only when the mask asks for them. Volume labels do not exist here.
  search->excluded = ~attributeMask & (attr::kHidden | attr::kSystem | attr::kDirectory);
  // The root has no dot entries.
  search->dot = isRoot ? Search::kDots.size() : 0;
  return search;
}

DosError HostDosFiles::FindFirst(std::string_view pattern, std::uint8_t attributeMask,
                                 DosFindData& data) {
  data = {};
  dosfs::DosPath parsed;
  if (const DosError error = Parse(pattern, dosfs::LastComponent::Pattern, parsed)) return error;
  const std::size_t directories = parsed.components.size() - 1;
  std::string hostDirectory;
  if (const DosError error = EnterDirectories(parsed, directories, hostDirectory, nullptr)) {
    return error;
  }
  int error = 0;
  std::shared_ptr<Search> search =
      StartSearch(hostDirectory, directories == 0, parsed.components.back(), attributeMask, error);
  if (error != 0) return dosfs::DosErrorFromErrno(error, dosfs::ErrnoContext::Path);
  if (search == nullptr || !search->Next(data.entry)) return kDosNoMoreFiles;
  data.search = std::move(search);
  return kDosOk;
}

DosError HostDosFiles::FindNext(DosFindData& data) {
  auto* search = dynamic_cast<Search*>(data.search.get());
  if (search == nullptr || !search->Next(data.entry)) {
    data.search.reset();
    return kDosNoMoreFiles;
  }
  return kDosOk;
}

// ---- Directories and drives ----

DosError HostDosFiles::MakeDirectory(std::string_view path) {
  Located located;
  if (const DosError error = LocateNew(path, located)) return error;
  if (located.kind != EntryKind::Missing) return kDosAccessDenied;
  std::vector<std::string> directory = std::move(located.dosDirectories);
  // The parser measured only the directories above the new one, so the full path is measured here.
  // Seven names of eight letters give 56 + 6 = 62 and fit; eight give 71 and are refused.
  directory.push_back(located.dosName);
  if (dosfs::JoinedLength(directory) > dosfs::kMaxDirectoryLength) return kDosPathNotFound;
  if (mkdir(NewHostPath(located).c_str(), 0777) != 0) {
    return dosfs::DosErrorFromErrno(errno, dosfs::ErrnoContext::Path);
  }
  return kDosOk;
}

DosError HostDosFiles::ChangeDirectory(std::string_view path) {
  if (path.empty()) return kDosPathNotFound;
  Located located;
  if (const DosError error = Locate(path, located)) {
    // A name DOS refuses is reported as a missing path, since the last component is a directory
    // here too.
    return error == kDosFileNotFound ? kDosPathNotFound : error;
  }
  if (located.kind != EntryKind::Directory) return kDosPathNotFound;
  std::vector<std::string> directory = std::move(located.dosDirectories);
  if (!located.isRoot) directory.push_back(located.dosName);
  // Measured with the DOS names from the listings, which can differ in length from the names in
  // the path given.
  if (dosfs::JoinedLength(directory) > dosfs::kMaxDirectoryLength) return kDosPathNotFound;
  // Sets the directory of the drive the path names and leaves the current drive as it is.
  drives_[located.drive]->currentDirectory = std::move(directory);
  return kDosOk;
}

DosError HostDosFiles::GetCurrentDirectory(std::uint8_t drive, std::string& path) {
  // 0 means the current drive and 1 means A:, while currentDrive_ and drives_ count from 0 for A:.
  const int index = drive == 0 ? currentDrive_ : drive - 1;
  if (index >= 26 || !drives_[index]) return kDosInvalidDrive;
  // The result has neither drive nor leading backslash, so the root gives an empty string.
  path.clear();
  for (const std::string& name : drives_[index]->currentDirectory) {
    if (!path.empty()) path += '\\';
    path += name;
  }
  return kDosOk;
}

std::uint8_t HostDosFiles::GetCurrentDrive() {
  return static_cast<std::uint8_t>(currentDrive_);
}

// Answers, as DOS does, with the number of drive letters in use: up to the
// last mounted one.
std::uint8_t HostDosFiles::SetCurrentDrive(std::uint8_t drive) {
  // A drive that is not mounted changes nothing, and the returned count does not show it;
  // GetCurrentDrive does.
  if (drive < 26 && drives_[drive]) currentDrive_ = drive;
  // With C: and E: mounted, the count comes down to 5.
  std::uint8_t count = static_cast<std::uint8_t>(drives_.size());
  while (count > 0 && !drives_[count - 1]) --count;
  return count;
}

// ---- For the host layer ----

bool HostDosFiles::SameFile(std::string_view a, std::string_view b) {
  const auto first = HostPath(a);
  const auto second = HostPath(b);
  struct stat one {};
  struct stat two {};
  if (!first || !second || ::stat(first->c_str(), &one) != 0 || ::stat(second->c_str(), &two) != 0)
    return false;
  // Device and inode together identify a host file, so two paths that reach it through links or
  // through overlapping drives count as the same.
  return one.st_dev == two.st_dev && one.st_ino == two.st_ino;
}

bool HostDosFiles::GetFileVersion(std::string_view path, FileVersion& version) {
  Located located;
  if (Locate(path, located) != kDosOk || located.kind != EntryKind::File) return false;
  version = dosfs::VersionOf(located.info);
  return true;
}

std::optional<std::string> HostDosFiles::HostPath(std::string_view dosPath) {
  Located located;
  if (Locate(dosPath, located) != kDosOk) return std::nullopt;
  // Gives no path for a missing entry, nor for one that DOS cannot use, such as a FIFO or a
  // dangling link.
  if (located.kind != EntryKind::File && located.kind != EntryKind::Directory) return std::nullopt;
  return located.HostPath();
}

std::string HostDosFiles::ExpandedHostPath(std::string_view hostPath) const {
  if (hostPath.starts_with("~/")) {
    return home_.empty() ? std::string() : home_ + std::string(hostPath.substr(1));
  }
  return hostPath.starts_with("/") ? std::string(hostPath) : std::string();
}

std::string HostDosFiles::DosPathOf(std::string_view typedPath) {
  return DosPathOfHostPath(Cp437TextToUtf8(typedPath));
}

std::string HostDosFiles::DosPathOfHostPath(std::string_view hostPath) {
  namespace fs = std::filesystem;
  std::error_code error;
  const std::string expanded = ExpandedHostPath(hostPath);
  if (expanded.empty()) return {};
  const fs::path wanted = fs::weakly_canonical(expanded, error);
  if (error) return {};
  const DriveMount* best = nullptr;
  fs::path below;
  std::size_t bestLength = 0;
  for (const DriveMount& mount : mounts_) {
    const fs::path root = fs::weakly_canonical(mount.hostDirectory, error);
    if (error) continue;
    const fs::path relative = wanted.lexically_relative(root);
    if (relative.empty() || *relative.begin() == "..") continue;
    if (best == nullptr || root.native().size() > bestLength) {
      best = &mount;
      below = relative;
      bestLength = root.native().size();
    }
  }
  if (best == nullptr) return {};
  std::vector<std::string> components;
  for (const fs::path& component : below) {
    if (component != "." && !component.empty()) components.push_back(component.native());
  }
  std::string dosPath{best->letter, ':'};
  std::string hostDirectory = best->hostDirectory;
  for (std::size_t i = 0; i < components.size(); ++i) {
    const std::string& name = components[i];
    int listError = 0;
    const dosfs::DirectoryNames* names = NamesOf(hostDirectory, listError);
    if (names == nullptr) return {};
    const dosfs::DirectoryNames::Entry* entry = names->FindHostName(name);
    dosfs::DirectoryNames future;
    if (entry == nullptr && i + 1 == components.size()) {
      // The name it would get: the next entry the host lists.
      future = *names;
      std::string listing;
      for (const dosfs::DirectoryNames::Entry& present : names->Entries()) {
        if (present.present) listing.append(names->HostName(present)).push_back('\0');
      }
      listing.append(name);
      future.UpdateListed(std::move(listing));
      entry = future.FindHostName(name);
    }
    if (entry == nullptr) return {};
    dosPath += '\\';
    dosPath += entry->dosName;
    hostDirectory = dosfs::JoinHostPath(hostDirectory, name);  // the entry's host name
  }
  if (dosPath.size() == 2) dosPath += '\\';
  return dosPath;
}

DosError HostDosFiles::MakeHostDirectory(std::string_view typedPath) {
  const std::string hostPath = Cp437TextToUtf8(typedPath);
  const std::string expanded = ExpandedHostPath(hostPath);
  if (expanded.empty() || DosPathOfHostPath(hostPath).empty()) return kDosPathNotFound;
  if (mkdir(expanded.c_str(), 0777) != 0) {
    return dosfs::DosErrorFromErrno(errno, dosfs::ErrnoContext::Path);
  }
  return kDosOk;
}

std::string HostDosFiles::LongNameOf(std::string_view dosPath) {
  Located located;
  if (Locate(dosPath, located) != kDosOk || located.isRoot) return {};
  if (located.kind != EntryKind::File && located.kind != EntryKind::Directory) return {};
  if (dosfs::UpperAscii(located.hostName) == located.dosName) return {};
  return Utf8ToCp437(located.hostName);
}

}  // namespace gk
