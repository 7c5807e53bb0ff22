// The notice that asks for a terminal of at least 80x24 characters.
#include <algorithm>
#include <string>

#include "platform/host/terminal/screen_renderer.h"
#include "platform/host/terminal/screen_renderer_kitty.h"
#include "platform/host/terminal/screen_renderer_sequences.h"

namespace gk {

std::string RenderTooSmallNotice(const TerminalProperties& terminal) {
  std::string out{kResetRendition};
  // A kitty image would stay above the notice.
  if (terminal.picture == PictureProtocol::Kitty) out.append(kKittyDeleteImage);
  out.append(kClearScreen);
  out.append(kHideCursor);
  const std::string lines[] = {
      "The Mapper needs a terminal of at least 80x" + std::to_string(kLeastTerminalRows) +
          " characters.",
      "This one has " + std::to_string(std::max(terminal.columns, 0)) + "x" +
          std::to_string(std::max(terminal.rows, 0)) + ": please make it larger.",
  };
  const int rows = std::min(terminal.rows, static_cast<int>(std::size(lines)));
  for (int row = 0; row < rows; ++row) {
    const std::string& line = lines[row];
    AppendCursorPosition(out, row + 1, 1);
    out.append(line, 0, static_cast<std::size_t>(std::max(terminal.columns, 0)));
  }
  return out;
}

}  // namespace gk
