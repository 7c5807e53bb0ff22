#include "shell/help_screen.h"

#include <string>

#include "shell/banner_scroller.h"
#include "shell/help_text.h"
#include "shell/sine_table.h"
#include "textui/screen.h"

namespace gk {

namespace {
constexpr int kProblemRow = 50;
constexpr std::uint8_t kProblemAttribute = 0x0C;
constexpr std::size_t kProblemMaxLength = 78;  // never the row's last cell

// Without the BIOS font the banner stays blank; the help still shows, and
// the bottom row says why.
void ShowFontProblem(Platform& platform, std::string_view problem) {
  const std::string_view text = problem.substr(0, kProblemMaxLength);
  WriteAt(platform, text, 41 - static_cast<int>(text.size()) / 2, kProblemRow, kProblemAttribute);
}
}  // namespace

void ShowHelpScreen(Platform& platform) {
  platform.video.SetMode(VideoMode::Text80x50);
  LoadDotGlyphs(platform.video);
  std::string problem;
  const bool fontAvailable = platform.video.FontAvailable(problem);
  const Font8x8& font = platform.video.Font8x8Shapes();
  const SineTable sine = ComputeSineTable();
  DrawHelpText(platform);
  if (!fontAvailable) ShowFontProblem(platform, problem);
  // The hidden cursor goes back to the top, so that a terminal showing only
  // part of the 50 rows shows the help from its first line.
  platform.console.GotoXY(1, 1);
  RunBanner(platform, font, sine);
  platform.keyboard.ReadKey();
  platform.video.SetMode(VideoMode::Text80x25);
}

}  // namespace gk
