// Changing the current directory and drive, as DOS ChDir does.
#include "settings/files/current_directory.h"

#include "settings/files/dos_path.h"

namespace gk {

namespace {
// The drive number (0 = A:) a path names by its letter, or -1.
int DriveOfPath(std::string_view path) {
  if (path.size() < 2 || path[1] != ':') return -1;
  const char letter = path[0];
  if (letter >= 'a' && letter <= 'z') return letter - 'a';
  if (letter >= 'A' && letter <= 'Z') return letter - 'A';
  return -1;
}
}  // namespace

DosError ChangeCurrentDirectory(Platform& platform, std::string_view directory) {
  const int drive = DriveOfPath(directory);
  // A bare "D:" only switches drives and keeps the directory current on that drive.
  // SetCurrentDrive's outcome is judged by reading the drive back: it must now be 3.
  if (drive >= 0 && directory.size() == 2) {
    platform.files.SetCurrentDrive(static_cast<std::uint8_t>(drive));
    return platform.files.GetCurrentDrive() == drive ? kDosOk : kDosInvalidDrive;
  }
  // The directory goes first, so that a failure leaves the current drive as it was.
  if (const DosError error = platform.files.ChangeDirectory(directory); error != kDosOk) {
    return error;
  }
  if (drive >= 0) platform.files.SetCurrentDrive(static_cast<std::uint8_t>(drive));
  return kDosOk;
}

void EnterDirectory(Platform& platform, std::string_view directory) {
  std::string target(directory);
  // "D:" becomes "D:\", three characters long, and so misses the bare-drive branch of
  // ChangeCurrentDirectory. An empty name becomes "\", the root of the current drive.
  if (target.size() < 3) target += '\\';
  if (const DosError error = ChangeCurrentDirectory(platform, target); error != kDosOk) {
    RuntimeError(platform, error);
  }
}

std::string CurrentDirectoryPath(Platform& platform) {
  std::string directory;
  const std::uint8_t drive = platform.files.GetCurrentDrive();
  if (const DosError error = platform.files.GetCurrentDirectory(0, directory); error != kDosOk) {
    RuntimeError(platform, error);
  }
  // DOS gives the directory without drive or leading separator, so both are added here: drive 2
  // with "GAMES" gives "C:\GAMES".
  return std::string(1, static_cast<char>('A' + drive)) + ":\\" + directory;
}

}  // namespace gk
