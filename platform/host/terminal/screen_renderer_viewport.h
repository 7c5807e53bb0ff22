// Which rows of a text mode a terminal with fewer rows shows.
#pragma once

#include "platform/display.h"

namespace gk {

// Which text mode rows a terminal with fewer rows than the mode shows: its
// first row shows the mode's first row (the browser's information line),
// its last row the mode's last row, and the rows between a window of the
// other rows starting at mode row `top`. With enough rows every mode row
// shows on the terminal row of the same number.
struct Viewport {
  int modeRows = 25;
  int terminalRows = 25;
  int top = 2;

  bool Windowed() const { return terminalRows < modeRows; }
  int WindowRows() const;
  // The window's first and last possible top rows.
  int FirstTop() const { return 2; }
  int LastTop() const;
  // The mode row that terminal row (1-based) shows, or 0 for none.
  int ModeRowAt(int terminalRow) const;
  // The terminal row that shows a mode row, or 0 when it is not shown.
  int TerminalRowOf(int modeRow) const;
};

// The window's top that brings mode rows `first` to `last` into view, moved
// as little as possible from where it is: `first` wins when they do not
// fit together. Pinned rows need no window.
int KeepRowsInView(const Viewport& viewport, int first, int last);

// The window's top for what the screen asks to keep in view (Display's
// KeepInView): an open box whole, else the highlighted entry, else the
// cursor's row when the cursor is visible; otherwise it stays.
int FollowWork(const Viewport& viewport, const Display& display);

}  // namespace gk
