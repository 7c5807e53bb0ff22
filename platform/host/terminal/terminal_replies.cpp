#include "platform/host/terminal/terminal_replies.h"

#include <algorithm>
#include <cctype>

namespace gk {
namespace {

constexpr char kEsc = '\x1b';
constexpr char kBel = '\x07';

enum class Match { None, Partial, DeviceAttributes, CursorPosition, PaletteColour };

struct Parsed {
  Match match = Match::None;
  std::size_t length = 0;
  int row = 0;
  int column = 0;
};

bool IsDigit(char c) {
  return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// CSI ? digits/semicolons c, or CSI digits ; digits R.
Parsed ParseCsi(std::string_view text) {
  std::size_t i = 2;
  const bool question = i < text.size() && text[i] == '?';
  if (question) ++i;
  int numbers[2] = {0, 0};
  int count = 0;
  bool digits = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (IsDigit(c)) {
      digits = true;
      if (count < 2 && numbers[count] < 10000) numbers[count] = numbers[count] * 10 + (c - '0');
    } else if (c == ';') {
      ++count;
      digits = false;
    } else if (c == 'c' && question) {
      return {Match::DeviceAttributes, i + 1};
    } else if (c == 'R' && !question && count == 1 && digits) {
      return {Match::CursorPosition, i + 1, numbers[0], numbers[1]};
    } else {
      return {};
    }
  }
  return {Match::Partial};
}

// OSC 4 ; ... BEL or OSC 4 ; ... ESC backslash.
Parsed ParseOsc(std::string_view text) {
  constexpr std::string_view kPrefix = "\x1b]4;";
  const std::size_t common = std::min(text.size(), kPrefix.size());
  if (text.substr(0, common) != kPrefix.substr(0, common)) return {};
  for (std::size_t i = kPrefix.size(); i < text.size(); ++i) {
    if (text[i] == kBel) return {Match::PaletteColour, i + 1};
    if (text[i] == kEsc) {
      if (i + 1 == text.size()) return {Match::Partial};
      if (text[i + 1] == '\\') return {Match::PaletteColour, i + 2};
      return {};
    }
  }
  return {Match::Partial};
}

Parsed Parse(std::string_view text) {
  if (text.size() < 2) return {Match::Partial};
  if (text[1] == '[') return ParseCsi(text);
  if (text[1] == ']') return ParseOsc(text);
  return {};
}

}  // namespace

void TerminalReplies::Add(std::string_view bytes) {
  pending_.append(bytes);
  Scan();
}

void TerminalReplies::Scan() {
  std::size_t i = 0;
  while (i < pending_.size()) {
    if (pending_[i] != kEsc) {
      input_.push_back(pending_[i++]);
      continue;
    }
    const Parsed parsed = Parse(std::string_view(pending_).substr(i));
    if (parsed.match == Match::Partial) break;
    const bool unexpected = parsed.match == Match::CursorPosition && !cursorPositionExpected_;
    if (parsed.match == Match::None || unexpected) {
      input_.push_back(pending_[i++]);
      continue;
    }
    if (parsed.match == Match::DeviceAttributes) deviceAttributes = true;
    if (parsed.match == Match::PaletteColour) paletteColour = true;
    if (parsed.match == Match::CursorPosition) cursorPosition = {parsed.row, parsed.column};
    i += parsed.length;
  }
  pending_.erase(0, i);
}

std::string TerminalReplies::TakeInput(bool all) {
  if (all) {
    input_.append(pending_);
    pending_.clear();
  }
  std::string input;
  input.swap(input_);
  return input;
}

}  // namespace gk
