// The freedesktop.org trash (home, a volume's own, or a plain delete) and whole replacements.
#include "platform/host/dosfs/host_trash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <utility>

#include "platform/host/dosfs/host_errors.h"
#include "platform/host/file_descriptor.h"

namespace gk {

namespace {

// The directory and its parents, as far as they are missing; each made
// only for the user (0700).
bool MakeDirectories(const std::string& directory) {
  struct stat info {};
  if (stat(directory.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
  const std::size_t slash = directory.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !MakeDirectories(directory.substr(0, slash))) {
    return false;
  }
  return mkdir(directory.c_str(), 0700) == 0 || errno == EEXIST;
}

std::string ParentOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

// The device of the nearest existing directory at or above the path.
std::optional<dev_t> DeviceOf(std::string path) {
  struct stat info {};
  while (stat(path.c_str(), &info) != 0) {
    if (path == "/") return std::nullopt;
    path = ParentOf(path);
  }
  return info.st_dev;
}

// The top directory of the file system that holds the file: the highest
// directory above it on the same device.
std::string TopDirectoryOf(const std::string& hostFile, dev_t device) {
  std::string top = ParentOf(hostFile);
  while (top != "/") {
    struct stat info {};
    if (stat(ParentOf(top).c_str(), &info) != 0 || info.st_dev != device) break;
    top = ParentOf(top);
  }
  return top;
}

// The trash's local time of deletion, YYYY-MM-DDThh:mm:ss.
std::string DeletionDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  return text;
}

// The n-th name tried in the trash: the file's own, then NAME.2.EXT, ...
std::string TrashName(const std::string& name, int n) {
  if (n == 1) return name;
  const std::size_t dot = name.find_last_of('.');
  const std::size_t cut = dot == std::string::npos || dot == 0 ? name.size() : dot;
  return name.substr(0, cut) + "." + std::to_string(n) + name.substr(cut);
}

bool Exists(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0;
}

// A number whose trash name is likely free: names are taken from 1 upwards,
// so the first free one is found by doubling and halving, in a few looks
// even where thousands of files of one name are in the trash.
int LikelyFreeNumber(const std::string& trash, const std::string& name) {
  const auto taken = [&](int n) {
    const std::string candidate = TrashName(name, n);
    return Exists(trash + "/info/" + candidate + ".trashinfo") ||
           Exists(trash + "/files/" + candidate);
  };
  if (!taken(1)) return 1;
  int low = 1;
  int high = 2;
  while (taken(high) && high < (1 << 24)) {
    low = high;
    high *= 2;
  }
  while (high - low > 1) {
    const int middle = low + (high - low) / 2;
    (taken(middle) ? low : high) = middle;
  }
  return high;
}

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

}  // namespace

namespace dosfs {

std::string PercentEncoded(std::string_view path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                       (byte >= '0' && byte <= '9') || c == '-' || c == '.' || c == '_' ||
                       c == '~' || c == '/';
    if (plain) {
      encoded += c;
    } else {
      encoded += '%';
      encoded += kHex[byte >> 4];
      encoded += kHex[byte & 0x0F];
    }
  }
  return encoded;
}

bool MoveIntoTrashDirectory(const std::string& hostFile, const std::string& trash,
                            const std::string& pathInInfo, TrashStep step) {
  const std::string files = trash + "/files";
  const std::string info = trash + "/info";
  if (!MakeDirectories(files) || !MakeDirectories(info)) return false;
  // Only a trash of the user's own: not a link, on a shared volume, that
  // another user laid out.
  struct stat own {};
  if (lstat(trash.c_str(), &own) != 0 || !S_ISDIR(own.st_mode) || own.st_uid != getuid()) {
    return false;
  }
  const std::string name = hostFile.substr(hostFile.find_last_of('/') + 1);
  const std::string content = "[Trash Info]\nPath=" + PercentEncoded(pathInInfo) +
                              "\nDeletionDate=" + DeletionDate() + "\n";
  const int first = LikelyFreeNumber(trash, name);
  for (int n = first; n < first + 100; ++n) {
    const std::string candidate = TrashName(name, n);
    const std::string infoFile = info + "/" + candidate + ".trashinfo";
    // The info file is taken exclusively first: it reserves the name.
    FileDescriptor fd(open(infoFile.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!fd.IsOpen() && errno == EEXIST) continue;
    if (!fd.IsOpen()) return false;
    struct stat existing {};
    const std::string target = files + "/" + candidate;
    const bool taken = lstat(target.c_str(), &existing) == 0;
    const bool written = !taken && WriteAll(fd.Get(), content) && fsync(fd.Get()) == 0;
    fd.Reset();
    const bool moved = step == TrashStep::Move ? rename(hostFile.c_str(), target.c_str()) == 0
                                               : link(hostFile.c_str(), target.c_str()) == 0;
    if (written && moved) return true;
    unlink(infoFile.c_str());
    if (!taken) return false;
  }
  return false;
}

}  // namespace dosfs

HostTrash::HostTrash(HostDosFiles& files, std::string homeTrash)
    : files_(files), homeTrash_(std::move(homeTrash)) {}

DosError HostTrash::CheckRemovable(std::string_view path) {
  std::uint8_t attributes = 0;
  if (const DosError error = files_.GetAttributes(path, attributes)) return error;
  if ((attributes & (attr::kDirectory | attr::kReadOnly)) != 0) return kDosAccessDenied;
  return kDosOk;
}

bool HostTrash::MoveHostFileToTrash(const std::string& hostFile, dosfs::TrashStep step) {
  struct stat info {};
  if (lstat(hostFile.c_str(), &info) != 0) return false;
  if (!homeTrash_.empty() && DeviceOf(homeTrash_) == info.st_dev) {
    return dosfs::MoveIntoTrashDirectory(hostFile, homeTrash_, hostFile, step);
  }
  const std::string top = TopDirectoryOf(hostFile, info.st_dev);
  const std::string volumeTrash = (top == "/" ? "" : top) + "/.Trash-" + std::to_string(getuid());
  const std::string relative = hostFile.substr(top == "/" ? 1 : top.size() + 1);
  return dosfs::MoveIntoTrashDirectory(hostFile, volumeTrash, relative, step);
}

DosError HostTrash::MoveToTrash(std::string_view path) {
  if (const DosError error = CheckRemovable(path)) return error;
  const std::optional<std::string> hostFile = files_.HostPath(path);
  if (hostFile && MoveHostFileToTrash(*hostFile, dosfs::TrashStep::Move)) return kDosOk;
  return files_.Delete(path);
}

DosError HostTrash::ReplaceFile(std::string_view from, std::string_view to, bool trashOld) {
  std::uint8_t attributes = 0;
  if (files_.GetAttributes(to, attributes) == kDosFileNotFound) return files_.Rename(from, to);
  if (const DosError error = CheckRemovable(to)) return error;
  if (const DosError error = files_.GetAttributes(from, attributes)) return error;
  const std::optional<std::string> hostFrom = files_.HostPath(from);
  const std::optional<std::string> hostTo = files_.HostPath(to);
  if (!hostFrom || !hostTo) return kDosFileNotFound;
  // The trash gets a second link to the old file, which the rename then
  // takes out of the directory: at no moment is the map missing. Where the
  // trash cannot take it, it goes to the trash first, or the rename just
  // removes it.
  if (trashOld && !MoveHostFileToTrash(*hostTo, dosfs::TrashStep::Link)) {
    MoveHostFileToTrash(*hostTo, dosfs::TrashStep::Move);
  }
  if (rename(hostFrom->c_str(), hostTo->c_str()) != 0) {
    return dosfs::DosErrorFromErrno(errno, dosfs::ErrnoContext::File);
  }
  return kDosOk;
}

}  // namespace gk
