#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gk {

// Picks the terminal's answers to the session's queries out of its input:
// the primary device attributes (CSI ? ... c), the cursor position
// (CSI row ; column R) and a palette colour (OSC 4 ; ..., ended by BEL or ST).
// Everything else is typed input and is kept, in order, for the keyboard.
class TerminalReplies {
 public:
  // A cursor position answer looks like Shift/Ctrl/Alt+F3 on many terminals,
  // so it is only taken while one is expected.
  explicit TerminalReplies(bool cursorPositionExpected)
      : cursorPositionExpected_(cursorPositionExpected) {}

  void Add(std::string_view bytes);

  bool deviceAttributes = false;                      // the answer to CSI c came
  bool paletteColour = false;                         // an OSC 4 colour report came
  std::optional<std::pair<int, int>> cursorPosition;  // row, column (1-based)

  // The typed input; with `all` false an unfinished escape sequence at the
  // end stays back, as it may still become an answer.
  std::string TakeInput(bool all);

 private:
  void Scan();
  bool cursorPositionExpected_;
  std::string pending_;  // not yet scanned
  std::string input_;
};

}  // namespace gk
