// Reading an open DOS text file line by line through a fixed buffer.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "settings/files/dos_file_writer.h"

namespace gk {

// Reads an open DOS text file line by line through a fixed buffer, so files
// of any size stream. A line ends at a CR, together with an LF right behind
// it, or at a lone LF (a file written by a Linux editor); a byte 1Ah ends the
// file. Of each line the first 255 characters are looked at; the rest of the
// line and the bytes behind a 1Ah can be passed on unchanged. A failing read
// is fatal.
class DosLineReader {
 public:
  static constexpr std::size_t kLookedAtLength = 255;

  DosLineReader(Platform& platform, DosHandle handle) : platform_(platform), handle_(handle) {}

  // True at the end of the file or at a byte 1Ah.
  bool AtEnd();
  // The first characters of the current line, at most 255.
  std::string ReadHead();
  // Moves behind the rest of the current line and its line end, and returns
  // that line end as it stands: CR LF, CR, LF, or nothing at the last line.
  std::string_view SkipRest();
  // Passes the rest of the current line and its own line end on as they are,
  // and returns that line end.
  std::string_view CopyRest(DosFileWriter& out);
  // Passes every byte from here to the end of the file on, a 1Ah included.
  void CopyRemainder(DosFileWriter& out);
  // How many bytes of the file lie before the next one read, counted from
  // the file position the reader started at.
  std::uint32_t Position() const { return static_cast<std::uint32_t>(readBefore_ + position_); }

 private:
  static constexpr int kEnd = -1;
  int Peek();
  void Take(DosFileWriter* out);
  // The rest of the line and its line end: copied when out is given. Returns
  // the line end.
  std::string_view FinishLine(DosFileWriter* out);

  Platform& platform_;
  DosHandle handle_;
  std::array<char, 4096> buffer_{};
  std::size_t position_ = 0;
  std::size_t filled_ = 0;
  std::size_t readBefore_ = 0;  // bytes of the buffers before this one
};

}  // namespace gk
