// Which rows of a text mode a terminal with fewer rows shows.
#include "platform/host/terminal/screen_renderer_viewport.h"

#include <algorithm>

namespace gk {

// Converts between mode rows and terminal rows, both counted from 1 with 0 for none, and works out
// where the scrolling window should start. The two conversions undo each other for rows in view as
// long as top lies between FirstTop and LastTop. KeepRowsInView and FollowWork only return a new
// top; the caller has to store it.
int Viewport::WindowRows() const {
  if (!Windowed()) return modeRows;
  return std::max(terminalRows - 2, 0);
}

int Viewport::LastTop() const {
  // With 25 mode rows on 20 terminal rows the window has 18 rows and its last top is 7, showing
  // rows 7 to 24. The lower bound keeps the range valid for the clamp in KeepRowsInView.
  return std::max(modeRows - WindowRows(), FirstTop());
}

int Viewport::ModeRowAt(int terminalRow) const {
  if (terminalRow < 1 || terminalRow > terminalRows) return 0;
  if (!Windowed()) return terminalRow <= modeRows ? terminalRow : 0;
  if (terminalRow == 1) return 1;
  if (terminalRow == terminalRows) return modeRows;
  return top + terminalRow - 2;
}

int Viewport::TerminalRowOf(int modeRow) const {
  if (modeRow < 1 || modeRow > modeRows) return 0;
  if (!Windowed() || modeRow == 1) return modeRow;
  if (modeRow == modeRows) return terminalRows;
  const int offset = modeRow - top;
  return offset >= 0 && offset < WindowRows() ? offset + 2 : 0;
}

int KeepRowsInView(const Viewport& viewport, int first, int last) {
  if (!viewport.Windowed() || viewport.WindowRows() == 0) return 1;
  // Cutting off the pinned rows may leave an empty range, which then moves nothing.
  first = std::max(first, 2);
  last = std::min(last, viewport.modeRows - 1);
  int top = viewport.top;
  if (first <= last) {
    // The bottom is fitted before the top, so that first wins. With 18 window rows and top 2, row
    // 22 moves top to 5.
    if (last >= top + viewport.WindowRows()) top = last - viewport.WindowRows() + 1;
    if (first < top) top = first;
  }
  return std::clamp(top, viewport.FirstTop(), viewport.LastTop());
}

int FollowWork(const Viewport& viewport, const Display& display) {
  const KeepInView& keep = display.keepInView;
  if (keep.boxTop > 0) return KeepRowsInView(viewport, keep.boxTop, keep.boxBottom);
  if (keep.highlightRow > 0) return KeepRowsInView(viewport, keep.highlightRow, keep.highlightRow);
  if (display.cursor.Visible())
    return KeepRowsInView(viewport, display.cursor.row, display.cursor.row);
  // The empty range keeps top, apart from clamping it to the present sizes.
  return KeepRowsInView(viewport, 0, -1);
}

}  // namespace gk
