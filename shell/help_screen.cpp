// The help screen: the key help in 80x50 and the dotted banner on its sine wave below it.
#include "shell/help_screen.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "shell/status_line.h"
#include "textui/screen.h"

namespace gk {

namespace {
constexpr std::uint8_t kBarAttribute = main_colour::kTitle;
constexpr std::uint8_t kBarHighlightAttribute = main_colour::kTitleHighlight;
// The credit bar lies between the last help line, on row 29, and the banner, whose highest cell is
// on screen row 36.
constexpr int kCreditRow = 32;
constexpr std::uint8_t kH = kHelpHeadingAttribute;
constexpr std::uint8_t kK = kHelpKeyAttribute;
}  // namespace

// Painted columns are absolute screen columns, not positions in the text: " Main Menu:" starts at
// column 2 with a blank, so its letters fill columns 3 to 12. A range may run over blanks, since
// these attributes have a black background. The array size must follow the rows here and in the
// header: a list that is too short still compiles, with zeroed entries at its end.
const std::array<HelpLine, 43> kHelpLines{{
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

namespace {
// The wave runs from 285 to 315 pixels. In cells of 8 pixels its top dot row falls in cell rows 35
// to 39, counted from zero, and the eighth dot row reaches row 46 at most, inside the 50 rows.
constexpr long kBaseHeight = 300;
constexpr double kAmplitude = 15.0;
constexpr double kDivisor = 255.0;
}  // namespace

SineTable ComputeSineTable() {
  SineTable table{};
  for (std::size_t i = 0; i < table.size(); ++i) {
    const double angle = 2.0 * std::numbers::pi * static_cast<double>(i) / kDivisor;
    // The signed sine part is rounded before the base is added, so the cast never sees a negative
    // number: entry 64 gives 315, entry 191 gives 285.
    table[i] = static_cast<std::uint16_t>(kBaseHeight + std::lround(kAmplitude * std::sin(angle)));
  }
  return table;
}

namespace {
constexpr std::uint8_t kDashPattern = 0x03;  // the two rightmost pixels
constexpr int kPixelColumns = 8;
constexpr int kGlyphBytes = 8;
// Must equal the period in kDivisor, or the wave would jump where the index wraps.
constexpr int kWaveDivisor = 255;
constexpr int kPhaseStep = 3;
constexpr int kBytesPerRow = kScreenColumns * 2;
constexpr std::uint32_t kPauseAfterCharacterMs = 10;
}  // namespace

// A cell is 8 pixels high, so the eight glyphs, each with its dash on another pixel row, let the
// wave move by single pixels although text can be placed only by whole cells.
void LoadDotGlyphs(VideoBios& video) {
  for (int row = 0; row < kBannerDotRows; ++row) {
    std::array<std::uint8_t, kGlyphBytes> shape{};
    shape[static_cast<std::size_t>(row)] = kDashPattern;
    video.LoadGlyph(static_cast<std::uint8_t>(kFirstDotGlyph + row), shape);
  }
}

std::uint8_t NextBannerCharacter(BannerState& banner) {
  const auto character = static_cast<std::uint8_t>(kBannerText[banner.textIndex - 1]);
  // With n characters the 1-based index n gives n % n + 1 = 1, and n - 1 gives n.
  banner.textIndex = banner.textIndex % static_cast<int>(kBannerText.size()) + 1;
  return character;
}

void ShiftInPixelColumn(BannerState& banner, const Font8x8& font, std::uint8_t character,
                        int pixelColumn) {
  // The banner font is the first half of the 8x8 font.
  const std::size_t glyph = static_cast<std::size_t>(character & 0x7F) * kGlyphBytes;
  // Bit 7 is the leftmost pixel: column 0 gives 0x80, column 7 gives 0x01.
  const auto mask = static_cast<std::uint8_t>(0x80 >> pixelColumn);
  for (int k = 0; k < kBannerDotRows; ++k) {
    auto& row = banner.dots[static_cast<std::size_t>(k)];
    // The ranges overlap, which std::copy allows because the destination starts before the source.
    std::copy(row.begin() + 1, row.end(), row.begin());
    row[kScreenColumns - 1] = (font[glyph + static_cast<std::size_t>(k)] & mask) != 0;
  }
}

int WaveIndex(int column, std::uint8_t phase) {
  // The sum is an int and does not wrap at 256: column 79 with phase 255 gives 334 % 255 = 79.
  return (column + phase) % kWaveDivisor;
}

void EraseBannerFrame(const BannerState& banner, TextMemory& screen) {
  // Before the first frame the offsets are all zero, and erasing would blank the top left cell.
  if (!banner.anyDrawn) return;
  for (const std::uint16_t offset : banner.drawn) screen.bytes[offset] = ' ';
}

void DrawBannerFrame(BannerState& banner, const SineTable& sine, TextMemory& screen) {
  std::size_t cell = 0;
  for (int l = 0; l < kScreenColumns; ++l) {
    const int height = sine[static_cast<std::size_t>(WaveIndex(l, banner.phase))];
    for (int k = 0; k < kBannerDotRows; ++k) {
      // Height 300 puts dot row 0 in cell row 300 / 8 = 37 and selects glyph 128 + 300 % 8 = 132.
      // Dot rows are a full cell apart, so one glyph serves the whole column. The even offset is
      // the character byte; the attribute byte after it is left alone.
      const int offset = (height / 8 + k) * kBytesPerRow + 2 * l;
      // Dark dots are recorded too, so the list is full after each frame and holds no offsets from
      // an older one.
      banner.drawn[cell++] = static_cast<std::uint16_t>(offset);
      if (banner.dots[static_cast<std::size_t>(k)][static_cast<std::size_t>(l)]) {
        screen.bytes[static_cast<std::size_t>(offset)] =
            static_cast<std::uint8_t>(kFirstDotGlyph + height % 8);
      }
    }
  }
  banner.anyDrawn = true;
}

void AdvancePhase(BannerState& banner) {
  // Lowering the phase moves the wave right, as column l + 3 now gets the entry column l had.
  // Below zero the byte wraps: 0 becomes 253.
  banner.phase = static_cast<std::uint8_t>(banner.phase - kPhaseStep);
}

void RunBanner(Platform& platform, const Font8x8& font, const SineTable& sine) {
  BannerState banner;
  TextMemory& screen = platform.display.text;
  do {
    const std::uint8_t character = NextBannerCharacter(banner);
    for (int pixelColumn = 0; pixelColumn < kPixelColumns; ++pixelColumn) {
      ShiftInPixelColumn(banner, font, character, pixelColumn);
      platform.retrace.WaitVerticalRetrace();
      // Erasing must come before drawing, which overwrites the list of cells to erase.
      EraseBannerFrame(banner, screen);
      DrawBannerFrame(banner, sine, screen);
      AdvancePhase(banner);
    }
    Pause(platform, kPauseAfterCharacterMs);
  } while (!platform.keyboard.KeyPressed());
}

namespace {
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
