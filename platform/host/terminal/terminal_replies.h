// The terminal's answers to queries, taken out of what it sends.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace gk {

// Picks the terminal's answers to the session's queries out of its input:
// the primary device attributes (CSI ? ... c), the cursor position
// (CSI row ; column R), a palette colour (OSC 4 ; ..., ended by BEL or ST),
// the text area's pixel size (CSI 4 ; height ; width t), the sixel limit
// (XTSMGRAPHICS: CSI ? 2 ; 0 ; width ; height S, or an error status in
// place of 0), the answer to a kitty graphics query (APC G ... ; OK ST, or
// an error in place of OK), a private mode's state (DECRQM: CSI ? mode ;
// state $ y), the default background (OSC 11 ; colour) and the terminal's
// name and version (XTVERSION: DCS > | text ST).
// Everything else is typed input and is kept, in order, for the keyboard.
class TerminalReplies {
 public:
  // A cursor position answer looks like Shift/Ctrl/Alt+F3 on many terminals,
  // so it is only taken while one is expected.
  explicit TerminalReplies(bool cursorPositionExpected)
      : cursorPositionExpected_(cursorPositionExpected) {}

  void Add(std::string_view bytes);

  bool deviceAttributes = false;  // the answer to CSI c came
  bool sixel = false;             // the device attributes after the class hold 4 (sixel graphics)
  bool kittyGraphics = false;     // a kitty graphics query was answered OK
  std::optional<std::pair<int, int>> pixelSize;       // width, height
  std::optional<std::pair<int, int>> sixelLimit;      // width, height
  bool paletteColour = false;                         // an OSC 4 colour report came
  std::optional<std::pair<int, int>> cursorPosition;  // row, column (1-based)
  // DECRQM states (0 not recognised, 1 set, 2 reset, 3 always set, 4 always
  // reset) of "meta sends escape" (1036) and "alt sends escape" (1039).
  std::optional<int> metaSendsEscape;
  std::optional<int> altSendsEscape;
  std::string background;  // the colour of the OSC 11 answer, as sent
  std::string version;     // the XTVERSION answer's text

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
