// The text screen as tests read it: rows, cells and a readable dump.
#pragma once

#include <cstdint>
#include <string>

#include "platform/display.h"

namespace gk {

// The text screen as tests read it.
// The 80 character codes of a row (code page 437 bytes).
std::string RowText(const Display& display, int row);
// The row's characters from `column` on, `count` of them.
std::string TextAt(const Display& display, int column, int row, int count);
std::uint8_t CharAt(const Display& display, int column, int row);
std::uint8_t AttributeAt(const Display& display, int column, int row);
// Every row as UTF-8 lines, trailing blanks removed, numbered: readable in a
// failure message.
std::string ScreenDump(const Display& display);

}  // namespace gk
