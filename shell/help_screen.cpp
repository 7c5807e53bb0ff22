// The help screen: the key help in 80x50 and the dotted banner on its sine wave below it.
#include "shell/help_screen.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "shell/help_banner.h"
#include "shell/status_line.h"
#include "textui/screen.h"

namespace gk {

namespace {

// One line of the key help: written at (column, row), then the columns
// firstPainted to lastPainted take the attribute.
struct HelpLine {
  int row;
  int column;
  std::string_view text;
  int firstPainted;
  int lastPainted;
  std::uint8_t attribute;
};

constexpr std::uint8_t kHelpTextAttribute = 0x0A;  // light green on black
constexpr std::uint8_t kH = 0x0F;                  // a heading: white
constexpr std::uint8_t kK = 0x0C;                  // a key: light red
constexpr std::uint8_t kBarAttribute = main_colour::kTitle;
constexpr std::uint8_t kBarHighlightAttribute = main_colour::kTitleHighlight;
constexpr int kCreditRow = 32;

constexpr std::array<HelpLine, 43> kHelpLines{{
    {4, 2, " Main Menu:", 3, 12, kH},
    {6, 1, "    N  -> Name of Player", 4, 6, kK},
    {7, 1, "    P  -> Playernumber", 4, 6, kK},
    {8, 1, "    S  -> Socketnumber", 4, 6, kK},
    {9, 1, "    T  -> Type of Multiplayer Game", 4, 6, kK},
    {10, 1, "    C  -> Change Options", 4, 6, kK},
    {11, 1, "    R  -> Change Resolution", 4, 6, kK},
    {12, 1, "    O  -> Edit Textmacros", 4, 6, kK},
    {13, 1, "    W  -> Warp to an Original Map", 4, 6, kK},
    {14, 1, "    U  -> Usermap selection", 4, 6, kK},
    {15, 1, "    K  -> Skill Level", 4, 6, kK},
    {16, 1, "    M  -> No Monsters", 4, 6, kK},
    {17, 1, "    D  -> Record a Demo", 4, 6, kK},
    {18, 1, "    E  -> Launch External Program", 4, 6, kK},
    {20, 1, "   F1  -> This Help", 4, 5, kK},
    {21, 1, "   F2  -> Launch a SinglePlayer Game", 4, 5, kK},
    {22, 1, "   F3  -> Launch a FakeMulti Game", 4, 5, kK},
    {23, 1, "   F4  -> Launch a Network Game", 4, 5, kK},
    {25, 1, "  TAB  -> View selected Usermap", 3, 5, kK},
    {26, 1, "ALT-I  -> Show info about Usermap", 1, 5, kK},
    {27, 1, "ALT-S  -> Send selected Usermap", 1, 5, kK},
    {29, 1, "  ESC  -> Quit Mapper", 3, 5, kK},
    {4, 47, "Usermap Screen:", 47, 61, kH},
    {6, 50, "ENTER  -> Select Map", 50, 54, kK},
    {7, 50, " HOME  -> Mark first entry", 51, 54, kK},
    {8, 50, "  END  -> Mark last entry", 52, 54, kK},
    {9, 50, "  ESC  -> Back to Menu", 52, 54, kK},
    {10, 50, "  INS  -> Enter Comment", 52, 54, kK},
    {11, 50, "  DEL  -> Erase Map", 52, 54, kK},
    {12, 52, "TAB  -> View Map", 52, 54, kK},
    {13, 50, "ALT-I  -> Show Map-Info", 50, 54, kK},
    {14, 50, "ALT-S  -> Send Map", 50, 54, kK},
    {15, 50, "ALT-R  -> Receive Map", 50, 54, kK},
    {16, 50, "ALT-A  -> Send all Maps", 50, 54, kK},
    {17, 50, "ALT-M  -> Send multiple Maps", 50, 54, kK},
    {18, 52, "A-Z  -> QuickFind Map", 52, 54, kK},
    {19, 46, "    BKSPC  -> Jump to Map-Dir", 46, 54, kK},
    {22, 47, "Map Preview:", 47, 60, kH},
    {24, 47, "  ARROWS  -> Move Map", 49, 54, kK},
    {25, 47, "  A,NUM+  -> Zoom in", 49, 54, kK},
    {26, 47, "  Y,NUM-  -> Zoom out", 49, 55, kK},
    {27, 47, "  C,NUM5  -> Reset Map", 49, 56, kK},
    {28, 47, " ESC,TAB  -> Exit Preview", 48, 55, kK},
}};

// Clears the 50-line screen and draws the title, the credit line and the
// key help of the main menu, the usermap screen and the map preview.
void DrawHelpText(Platform& platform) {
  Console& console = platform.console;
  console.SetAttribute(kHelpTextAttribute);
  console.ClearScreen();
  WriteTitleBar(platform, 1, kBarAttribute, "GORVASH KELBRUN Mapper Help");
  // By the centring sum used for the credit line below, the 27-character title starts at 40 - 27 /
  // 2 = 27, and 15 cells from there cover GORVASH KELBRUN. Another title needs both numbers worked
  // out again.
  SetCellAttributes(platform, 27, 1, 15, kBarHighlightAttribute);
  WriteTitleBar(platform, kCreditRow, kBarAttribute, kCreditLine);
  SetCellAttributes(platform, 40 - static_cast<int>(kCreditLine.size()) / 2, kCreditRow,
                    kCreditHighlightCells, kBarHighlightAttribute);
  for (const HelpLine& line : kHelpLines) {
    console.GotoXY(line.column, line.row);
    console.Write(line.text);
    // Both ends are inclusive, hence the + 1: columns 3 to 12 are ten cells.
    SetCellAttributes(platform, line.firstPainted, line.row,
                      line.lastPainted - line.firstPainted + 1, line.attribute);
  }
}

constexpr int kProblemRow = 50;
constexpr std::uint8_t kProblemAttribute = 0x0C;
constexpr std::size_t kProblemMaxLength = 78;  // never the row's last cell

// Without the BIOS font the banner stays blank; the help still shows, and
// the bottom row says why.
void ShowFontProblem(Platform& platform, std::string_view problem) {
  const std::string_view text = problem.substr(0, kProblemMaxLength);
  // At the full 78 characters the text starts at 41 - 39 = 2 and ends in column 79.
  WriteAt(platform, text, 41 - static_cast<int>(text.size()) / 2, kProblemRow, kProblemAttribute);
}
}  // namespace

void ShowHelpScreen(Platform& platform) {
  platform.video.SetMode(VideoMode::Text80x50);
  // Setting a text mode reloads the character shapes, so the dot glyphs are loaded after it.
  LoadDotGlyphs(platform.video);
  std::string problem;
  const bool fontAvailable = platform.video.FontAvailable(problem);
  const Font8x8& font = platform.video.Font8x8Shapes();
  const SineTable sine = ComputeSineTable();
  DrawHelpText(platform);
  // Comes after DrawHelpText, whose clearing would wipe the message.
  if (!fontAvailable) ShowFontProblem(platform, problem);
  // The hidden cursor goes back to the top, so that a terminal showing only
  // part of the 50 rows shows the help from its first line.
  platform.console.GotoXY(1, 1);
  RunBanner(platform, font, sine);
  // Takes the key that ended the banner, which RunBanner only looked for.
  platform.keyboard.ReadKey();
  platform.video.SetMode(VideoMode::Text80x25);
}

}  // namespace gk
