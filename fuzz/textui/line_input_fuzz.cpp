// Fuzzes the line input with any keys, field length and place on the screen.
#include <algorithm>

#include "fuzz/support/fuzz_support.h"
#include "textui/line_input.h"

namespace gk::fuzz {

std::vector<std::string> FuzzSeeds() {
  // Field length, column and row, then the keys.
  return {
      std::string("\x0c\x24\x0b") + "C:\\GAMES\\GK\\MAPS\\LONGER",
      std::string("\x05\x01\x19") + "abc\x1b" + "d\x08\x08\x06\x04",
      std::string("\x50\x01\x01") + std::string(90, 'x') + "\x01\x06",
      std::string("\x03\x4e\x0a") + "ab\0\x48\0\x4b\x13\x04\x1a",
  };
}

}  // namespace gk::fuzz

// The line holds at most maxLength printable characters, and where the field
// fits on its row the screen shows the line with the cursor behind it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace gk;
  using namespace gk::fuzz;
  if (size < 3) return 0;
  const int maxLength = 1 + data[0] % 80;
  const int column = 1 + data[1] % 80;
  const int row = 1 + data[2] % 25;
  VirtualPlatform machine;
  machine.PushText(std::string_view(reinterpret_cast<const char*>(data + 3), size - 3));
  machine.PushText("\r\r");  // the input ends, also behind a lone extended-key code
  std::string line = "old";
  machine.Run([&](Platform& p) {
    p.console.GotoXY(column, row);
    ReadLine(p, line, maxLength);
  });
  Require(static_cast<int>(line.size()) <= maxLength, "at most maxLength characters");
  Require(std::all_of(line.begin(), line.end(),
                      [](char c) { return static_cast<std::uint8_t>(c) >= 32; }),
          "printable characters only");
  if (column + maxLength <= 80) {
    const int lineRow = row == 25 ? 24 : row;
    const int length = static_cast<int>(line.size());
    Require(machine.Text(column, lineRow, length) == line, "the screen shows the line");
    Require(machine.Text(column + length, lineRow, maxLength - length) ==
                std::string(static_cast<std::size_t>(maxLength - length), ' '),
            "removed characters are erased");
    Require(machine.console.WhereX() == column + length && machine.console.WhereY() == lineRow,
            "the cursor behind the line");
  }
  return 0;
}
