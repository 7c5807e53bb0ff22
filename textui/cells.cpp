#include <algorithm>

#include "textui/screen.h"

namespace gk {

// Cells are addressed linearly, so a run flows from the end of one row into
// the next and column 0 is the last cell of the row above.
void SetCellAttributes(Platform& platform, int column, int row, int count, std::uint8_t attribute) {
  TextMemory& text = platform.display.text;
  const int screenCells = kScreenColumns * text.rows;
  const int first = (row - 1) * kScreenColumns + (column - 1);
  const int cells = std::max(count, 1);
  for (int cell = std::max(first, 0); cell < first + cells && cell < screenCells; ++cell) {
    text.bytes[static_cast<std::size_t>(cell * 2 + 1)] = attribute;
  }
}

}  // namespace gk
