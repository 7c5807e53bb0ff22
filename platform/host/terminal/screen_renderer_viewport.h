// Which rows of a 50-row mode a shorter terminal shows.
#pragma once

namespace gk {

// Which text mode rows a terminal with fewer rows than the mode shows: the
// bottom terminal row shows the mode's last row, the rows above it a window
// of the other rows starting at mode row `top`. With enough rows every mode
// row shows on the terminal row of the same number.
struct Viewport {
  int modeRows = 25;
  int terminalRows = 25;
  int top = 1;

  int WindowRows() const;
  // The mode row that terminal row (1-based) shows, or 0 for none.
  int ModeRowAt(int terminalRow) const;
  // The terminal row that shows a mode row, or 0 when it is not shown.
  int TerminalRowOf(int modeRow) const;
};

// The window's top after the cursor moved to `cursorRow`: unchanged while the
// cursor's row is in the window or is the pinned last row, otherwise moved
// just far enough to bring it in.
int FollowCursor(const Viewport& viewport, int cursorRow);

}  // namespace gk
