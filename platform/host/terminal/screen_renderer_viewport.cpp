// Which rows of a 50-row mode a shorter terminal shows.
#include "platform/host/terminal/screen_renderer_viewport.h"

#include <algorithm>

namespace gk {

// Maps rows between a text mode and a terminal that may be shorter. One terminal row is kept for
// the mode's last row, so 25 terminal rows leave a window of 24. ModeRowAt and TerminalRowOf are
// inverses for the rows shown, and FollowCursor supplies the top they both rely on.
int Viewport::WindowRows() const {
  if (terminalRows >= modeRows) return modeRows;
  return std::max(terminalRows - 1, 0);
}

int Viewport::ModeRowAt(int terminalRow) const {
  if (terminalRow < 1 || terminalRow > terminalRows) return 0;
  if (terminalRows >= modeRows) return terminalRow <= modeRows ? terminalRow : 0;
  if (terminalRow == terminalRows) return modeRows;
  return top + terminalRow - 1;
}

int Viewport::TerminalRowOf(int modeRow) const {
  if (modeRow < 1 || modeRow > modeRows) return 0;
  if (terminalRows >= modeRows) return modeRow;
  if (modeRow == modeRows) return terminalRows;
  const int offset = modeRow - top;
  return offset >= 0 && offset < WindowRows() ? offset + 1 : 0;
}

int FollowCursor(const Viewport& viewport, int cursorRow) {
  const int window = viewport.WindowRows();
  if (viewport.terminalRows >= viewport.modeRows || window == 0) return 1;
  int top = viewport.top;
  if (cursorRow >= 1 && cursorRow < viewport.modeRows) {
    if (cursorRow < top) top = cursorRow;
    // With a window of 24 and top 1, cursor row 30 moves top to 7, showing rows 7-30.
    if (cursorRow >= top + window) top = cursorRow - window + 1;
  }
  // The window must end above the pinned last row: for 50 mode rows and a window of 24, top is at
  // most 26.
  return std::clamp(top, 1, viewport.modeRows - window);
}

}  // namespace gk
