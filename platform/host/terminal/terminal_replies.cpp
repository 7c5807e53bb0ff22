// The terminal's answers to queries, taken out of what it sends.
#include "platform/host/terminal/terminal_replies.h"

#include <algorithm>
#include <cctype>

namespace gk {
namespace {

constexpr char kEsc = '\x1b';
constexpr char kBel = '\x07';
constexpr std::string_view kBackgroundPrefix = "\x1b]11;";
constexpr std::string_view kVersionPrefix = "\x1bP>|";

enum class Match {
  None,
  Partial,
  DeviceAttributes,
  CursorPosition,
  PaletteColour,
  PixelSize,
  SixelLimit,
  KittyGraphics,
  ModeState,
  Background,
  Version
};

struct Parsed {
  Match match = Match::None;
  std::size_t length = 0;
  // The cursor's row and column, the pixel (or sixel limit) width and
  // height, or the mode and its state.
  int first = 0;
  int second = 0;
  bool flag = false;  // sixel in the device attributes; OK from kitty; a sixel limit given
};

bool IsDigit(char c) {
  return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// CSI ? numbers c, CSI ? mode ; state $ y, CSI row ; column R,
// CSI 4 ; height ; width t, or CSI ? 2 ; status ; width ; height S.
Parsed ParseCsi(std::string_view text) {
  constexpr std::size_t kKept = 4;  // the numbers the answers need
  std::size_t i = 2;
  const bool question = i < text.size() && text[i] == '?';
  if (question) ++i;
  int numbers[kKept] = {};
  std::size_t count = 0;
  bool digits = false;
  bool sixel = false;
  int number = 0;
  const auto endNumber = [&] {
    if (count < kKept) numbers[count] = number;
    if (count > 0 && number == 4) sixel = true;
    ++count;
    number = 0;
    digits = false;
  };
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (IsDigit(c)) {
      digits = true;
      if (number < 10000) number = number * 10 + (c - '0');
      continue;
    }
    if (c == ';') {
      endNumber();
      continue;
    }
    const bool hadDigits = digits;
    endNumber();
    if (c == 'c' && question) return {Match::DeviceAttributes, i + 1, 0, 0, sixel};
    if (c == '$' && question && count == 2) {
      if (i + 1 == text.size()) return {Match::Partial};
      if (text[i + 1] == 'y') return {Match::ModeState, i + 2, numbers[0], numbers[1]};
      return {};
    }
    if (c == 'R' && !question && count == 2 && hadDigits) {
      return {Match::CursorPosition, i + 1, numbers[0], numbers[1]};
    }
    if (c == 't' && !question && count == 3 && numbers[0] == 4) {
      return {Match::PixelSize, i + 1, numbers[2], numbers[1]};
    }
    if (c == 'S' && question && count >= 2) {  // of graphics item 1, 2 or 3; 2 is the size
      const bool given =
          numbers[0] == 2 && count == 4 && numbers[1] == 0 && numbers[2] > 0 && numbers[3] > 0;
      return {Match::SixelLimit, i + 1, numbers[2], numbers[3], given};
    }
    return {};
  }
  return {Match::Partial};
}

// The rest of a string sequence after `prefix`, up to BEL (when allowed) or
// ST: its length with the end, or Partial while it is not ended.
Parsed ParseString(std::string_view text, std::string_view prefix, Match match, bool belEnds) {
  const std::size_t common = std::min(text.size(), prefix.size());
  if (text.substr(0, common) != prefix.substr(0, common)) return {};
  for (std::size_t i = prefix.size(); i < text.size(); ++i) {
    if (belEnds && text[i] == kBel) return {match, i + 1};
    if (text[i] == kEsc) {
      if (i + 1 == text.size()) return {Match::Partial};
      if (text[i + 1] == '\\') return {match, i + 2};
      return {};
    }
  }
  return {Match::Partial};
}

// OSC 4 ; ... or OSC 11 ; ..., ended by BEL or ESC backslash.
Parsed ParseOsc(std::string_view text) {
  const Parsed palette = ParseString(text, "\x1b]4;", Match::PaletteColour, true);
  if (palette.match != Match::None) return palette;
  return ParseString(text, kBackgroundPrefix, Match::Background, true);
}

// The text of a string sequence between its prefix and its end.
std::string_view StringBody(std::string_view text, std::size_t prefix, std::size_t length) {
  const std::size_t end = text[length - 1] == kBel ? length - 1 : length - 2;
  return text.substr(prefix, end - prefix);
}

// APC G keys ; message ST: the message is OK when the query succeeded.
Parsed ParseApc(std::string_view text) {
  Parsed parsed = ParseString(text, "\x1b_G", Match::KittyGraphics, false);
  if (parsed.match == Match::KittyGraphics) {
    const std::string_view body = text.substr(0, parsed.length - 2);
    const std::size_t message = body.find(';');
    parsed.flag = message != std::string_view::npos && body.substr(message + 1) == "OK";
  }
  return parsed;
}

Parsed Parse(std::string_view text) {
  if (text.size() < 2) return {Match::Partial};
  if (text[1] == '[') return ParseCsi(text);
  if (text[1] == ']') return ParseOsc(text);
  if (text[1] == '_') return ParseApc(text);
  if (text[1] == 'P') return ParseString(text, kVersionPrefix, Match::Version, false);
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
    switch (parsed.match) {
      case Match::DeviceAttributes:
        deviceAttributes = true;
        sixel = parsed.flag;
        break;
      case Match::PaletteColour:
        paletteColour = true;
        break;
      case Match::CursorPosition:
        cursorPosition = {parsed.first, parsed.second};
        break;
      case Match::PixelSize:
        pixelSize = {parsed.first, parsed.second};
        break;
      case Match::SixelLimit:
        if (parsed.flag) sixelLimit = {parsed.first, parsed.second};
        break;
      case Match::KittyGraphics:
        kittyGraphics = kittyGraphics || parsed.flag;
        break;
      case Match::ModeState:
        if (parsed.first == 1036) metaSendsEscape = parsed.second;
        if (parsed.first == 1039) altSendsEscape = parsed.second;
        break;
      case Match::Background:
        background = StringBody(pending_.substr(i), kBackgroundPrefix.size(), parsed.length);
        break;
      case Match::Version:
        version = StringBody(pending_.substr(i), kVersionPrefix.size(), parsed.length);
        break;
      case Match::None:
      case Match::Partial:
        break;
    }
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
