// The small file helpers every part of the Mapper uses.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace gk {

// The small file helpers every part of the Mapper uses. File names are cut
// to 79 characters, directory names to 67.

// True for an existing file; false for a directory, a volume label, an
// empty path or a missing file.
bool FileExists(Platform& platform, std::string_view path);
// True when the file can be opened for reading and writing (it is closed
// again at once); false for a read-only or missing file.
bool FileOpenable(Platform& platform, std::string_view path);
// True when the file can be opened for reading (it is closed again at
// once); false for a missing file or one the user may not read.
bool FileReadable(Platform& platform, std::string_view path);
// True when the path can be made the current directory, which it then
// stays (with its drive). A bare drive only selects the drive; an empty
// path changes nothing and counts as existing.
bool DirectoryExists(Platform& platform, std::string_view path);
// Copies the source's bytes into the target, created or truncated. Every
// failure is fatal, a short write (a full disk) included.
void CopyFile(Platform& platform, std::string_view source, std::string_view target);
// Appends the source's bytes to an open file; every failure is fatal.
void CopyInto(Platform& platform, std::string_view source, DosHandle to);
// The file that a whole new version of a map is written to before it takes
// the map's place: NAME.$$$ beside it.
std::string ReplacementFileName(std::string_view path);
// Deletes the file when it exists; a failing delete is fatal.
void DeleteFileIfExists(Platform& platform, std::string_view path);
// A file's size in whole kilobytes as the Mapper shows it: below 1024 bytes
// it is 1, and sizes beyond what 16 bits count (64 MB) give the largest number.
std::uint16_t SizeInKilobytes(std::uint32_t bytes);

// Ends the program with the error's report unless it is kDosOk.
void CheckDos(Platform& platform, DosError error);
// Writes the bytes whole, or ends the program: a short write is a full disk.
void WriteAllOrFail(Platform& platform, DosHandle handle, const void* bytes, std::uint32_t count);

// A file being written that must not outlive a failure half-way: the
// temporary of a save or a rewrite while the stored file is still whole, or
// a new COMMIT.DAT. While one is held, a fatal error of CheckDos or
// WriteAllOrFail closes and deletes it before the report.
void HoldUnfinishedFile(std::string_view path, DosHandle handle);
// Flushes the held file to the disk and closes it; fatal on failure.
void CommitUnfinishedFile(Platform& platform);
// The file stays from here on, whatever happens.
void ReleaseUnfinishedFile();

// Puts the file helpers' values back as a fresh process has them: no file
// is held.
void ResetFilesState();

}  // namespace gk
