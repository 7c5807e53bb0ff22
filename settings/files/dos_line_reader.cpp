// Reading an open DOS text file line by line through a fixed buffer.
#include "settings/files/dos_line_reader.h"

#include "settings/files/file_helpers.h"

namespace gk {

namespace {
// Hands out a DOS text file piece by piece from one fixed buffer, which Peek refills whenever it
// is used up. A caller loops on AtEnd, takes the start of a line with ReadHead and then has to
// call SkipRest or CopyRest, because ReadHead stops in front of the line end. Both share
// FinishLine and differ only in whether it gets a writer.
constexpr int kCarriageReturn = 0x0D;
constexpr int kLineFeed = 0x0A;
constexpr int kEndOfFileMark = 0x1A;

bool EndsLine(int c) {
  return c == kCarriageReturn || c == kLineFeed || c == kEndOfFileMark;
}
}  // namespace

int DosLineReader::Peek() {
  if (position_ == filled_) {
    // Added before filled_ is overwritten, so that Position runs on without a jump across refills.
    readBefore_ += filled_;
    std::uint32_t got = 0;
    CheckDos(platform_, platform_.files.Read(handle_, buffer_.data(),
                                             static_cast<std::uint32_t>(buffer_.size()), got));
    position_ = 0;
    filled_ = got;
    if (got == 0) return kEnd;
  }
  // Unsigned, so that a byte FFh comes out as 255 and not as the -1 of kEnd.
  return static_cast<std::uint8_t>(buffer_[position_]);
}

void DosLineReader::Take(DosFileWriter* out) {
  if (out != nullptr) out->Write(std::string_view(&buffer_[position_], 1));
  ++position_;
}

bool DosLineReader::AtEnd() {
  const int c = Peek();
  return c == kEnd || c == kEndOfFileMark;
}

std::string DosLineReader::ReadHead() {
  std::string head;
  for (int c = Peek(); c != kEnd && !EndsLine(c) && head.size() < kLookedAtLength; c = Peek()) {
    head += static_cast<char>(c);
    ++position_;
  }
  return head;
}

std::string_view DosLineReader::FinishLine(DosFileWriter* out) {
  // The characters left of the line, a buffer's run at a time.
  while (Peek() != kEnd) {
    std::size_t runEnd = position_;
    while (runEnd < filled_ && !EndsLine(static_cast<std::uint8_t>(buffer_[runEnd]))) ++runEnd;
    if (out != nullptr) out->Write(std::string_view(&buffer_[position_], runEnd - position_));
    position_ = runEnd;
    if (runEnd < filled_) break;
  }
  const int c = Peek();
  if (c == kLineFeed) {
    Take(out);
    return "\n";
  }
  // A 1Ah is left unread, so AtEnd stays true and CopyRemainder still passes it on.
  if (c != kCarriageReturn) return {};
  Take(out);
  // This Peek may refill the buffer, so a CR as its last byte and an LF at the start of the next
  // one still make one line end.
  if (Peek() != kLineFeed) return "\r";
  Take(out);
  return "\r\n";
}

std::string_view DosLineReader::SkipRest() {
  return FinishLine(nullptr);
}

std::string_view DosLineReader::CopyRest(DosFileWriter& out) {
  return FinishLine(&out);
}

void DosLineReader::CopyRemainder(DosFileWriter& out) {
  while (Peek() != kEnd) {
    out.Write(std::string_view(&buffer_[position_], filled_ - position_));
    position_ = filled_;
  }
}

}  // namespace gk
