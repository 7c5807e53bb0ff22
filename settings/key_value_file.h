// Single key = value lines of other programs' text files.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace gk {

class DosLineReader;
class DosFileWriter;

// Single lines of key = value text files that belong to other programs
// (GORVASH.CFG, COMMIT.DAT) and of the descriptions file. A line contains a
// key when the key occurs anywhere among its first 255 characters, case
// significant; an empty key is in no line. File names are cut to 79.

// The part of the last line containing the key behind the line's first
// key-length characters, without trailing spaces; empty when the file does
// not exist or no line contains the key. Failures on an existing file are
// fatal.
std::string ReadKeyValue(Platform& platform, std::string_view fileName, std::string_view key);

// The value of a line that contains a key: the part behind its first
// key-length characters, without trailing spaces.
std::string ValueOfKeyLine(std::string_view line, std::size_t keyLength);

// Replaces the first line containing the key by the new line (with the line
// end of the line it replaces) and passes every other byte through
// unchanged, long lines, their own line ends and anything behind a byte 1Ah
// included; an empty file becomes one empty line. The file is rewritten
// through the temporary file NAME.666 beside it, which is flushed to the disk
// and then replaces it (delete, then rename); a read-only file is made
// writable first. The file must exist; every failure is fatal, and one that
// comes while the file is still whole removes the temporary file.
void ReplaceKeyLine(Platform& platform, std::string_view fileName, std::string_view key,
                    std::string_view newLine);

// Rewrites an existing file through its temporary file NAME.666: `pass`
// reads the file's lines and writes what the new file holds, and what it
// leaves of the file (behind a byte 1Ah) passes through. The temporary file
// is flushed to the disk and then replaces the file (delete, then rename).
// Every failure is fatal; one that comes while the file is still whole
// removes the temporary file.
void RewriteThroughTemporary(Platform& platform, std::string_view fileName,
                             const std::function<void(DosLineReader&, DosFileWriter&)>& pass);

// The temporary file of a rewrite: the same directory and name, ".666".
std::string TemporaryFileName(std::string_view fileName);

// Puts back a file whose rewrite was cut off between deleting it and renaming
// its temporary file (which is whole by then): when the file is missing and
// its NAME.666 exists, the temporary file takes its name. A failing rename is
// fatal.
void RestoreFromTemporary(Platform& platform, std::string_view path);

}  // namespace gk
