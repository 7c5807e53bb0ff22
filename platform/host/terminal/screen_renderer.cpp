// The display model drawn on a terminal: the bytes that bring it up to date.
#include "platform/host/terminal/screen_renderer.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

#include "platform/host/terminal/cp437.h"
#include "platform/host/terminal/screen_renderer_braille.h"
#include "platform/host/terminal/screen_renderer_cells.h"
#include "platform/host/terminal/screen_renderer_kitty.h"
#include "platform/host/terminal/screen_renderer_scaled_picture.h"
#include "platform/host/terminal/screen_renderer_sequences.h"
#include "platform/host/terminal/screen_renderer_sixel.h"
#include "platform/host/terminal/screen_renderer_text.h"
#include "platform/host/terminal/screen_renderer_viewport.h"

namespace gk {
namespace {

// The braille picture of the graphics mode fills at most the 80x25 cells of
// the text screen.
constexpr int kPictureRows = 25;

// A cell of graphics mode around and under the picture.
constexpr ScreenCell kBlackCell{U' ', 7, 0};

// A cell as the terminal was told to show it.
struct PaintedCell {
  char32_t glyph = U' ';
  GraphicRendition rendition;
  bool widthAgreed = true;
  // Leaves widthAgreed out: it decides how the cursor is moved after the glyph, not what the cell
  // looks like.
  bool operator==(const PaintedCell& other) const {
    return glyph == other.glyph && rendition == other.rendition;
  }
};

// Holds the display's row count to at least 1 and at most kMaxScreenRows, so that sizes and
// viewports built from it stay in range.
int ModeRows(const Display& display) {
  return std::clamp(display.text.rows, 1, kMaxScreenRows);
}

std::array<Rgb, 16> TextColours(const Dac& dac) {
  std::array<Rgb, 16> colours{};
  for (int colour = 0; colour < 16; ++colour) {
    colours[static_cast<std::size_t>(colour)] = TextColour(dac, colour);
  }
  return colours;
}

// Cells outside the Mapper's screen are black, whatever the terminal's own
// background is.
PaintedCell Paint(const ScreenCell& cell, const TextColourValues& values) {
  // Turns a cell's colour number into the value to send. The terminal's default colour becomes
  // `outside`; any other number is masked to 0-15, which keeps the index inside the 16 text
  // colours.
  const auto value = [&values](std::uint8_t colour, std::uint32_t outside) {
    return colour == kTerminalDefaultColour ? outside : values[colour & 15];
  };
  return {cell.glyph,
          {value(cell.foreground, kDefaultColourValue), value(cell.background, kBlackColourValue),
           cell.blink},
          cell.widthAgreed};
}

// A cell as a clear in black leaves it.
constexpr PaintedCell kClearedCell{U' ', {kDefaultColourValue, kBlackColourValue, false}, true};

// Column and row count from 1 and must lie within the mode, as nothing is checked here. Each cell
// takes two bytes: with 80 columns, row 2, column 3 gives (80 + 2) * 2 = 164, so bytes 164 and 165
// are read.
ScreenCell TextCellAt(const Display& display, int column, int row) {
  const auto offset = static_cast<std::size_t>(((row - 1) * kScreenColumns + (column - 1)) * 2);
  return TextModeCell(display, display.text.bytes[offset], display.text.bytes[offset + 1]);
}

}  // namespace

// What the renderer believes about the terminal. Each update is the difference between this and
// the display, so code that appends output must record its effect here, or later updates leave
// stale cells behind.
struct ScreenRenderer::State {
  TerminalProperties terminal;
  int viewportTop = 1;
  // The area the renderer draws: at most 80 columns and 50 rows.
  int columns = 0;
  int rows = 0;
  // What the terminal shows there, when known.
  bool known = false;
  // Row by row, columns * rows cells; meaningful only while `known` is true.
  std::vector<PaintedCell> shown;
  // The rendition left by the last sequence sent. It carries over from one render to the next, so
  // that only changes are sent.
  GraphicRendition rendition;
  // Empty means the terminal's palette is unknown, and SendPalette then sends all 16 entries.
  std::optional<std::array<Rgb, 16>> palette;
  // Survives Invalidate, because RestoreTerminal still has to undo a palette that was sent.
  bool paletteChanged = false;
  // An empty value here, and in the shape and position below, means unknown: SendCursor then sends
  // the sequence whatever is wanted.
  std::optional<bool> cursorShown;
  std::optional<std::string_view> cursorShape;
  bool mouseReporting = false;
  bool viewportScrolled = false;                // by the wheel: the window stays put
  bool normalScreen = false;                    // ContinueOnNormalScreen
  std::optional<std::pair<int, int>> cursorAt;  // row, column
  // The mode of the last render, to notice mode changes.
  std::optional<VideoMode> mode;
  int modeRows = 0;
  // The braille picture, kept while the framebuffer does not change.
  std::vector<ScreenCell> picture;
  // The framebuffer's change count when `picture` was built; empty forces a rebuild.
  std::optional<std::uint64_t> pictureChanges;
  // The image of a picture protocol on the terminal: the framebuffer's
  // changes and the colours it was drawn with, and its protocol.
  std::optional<std::uint64_t> imageChanges;
  std::array<Rgb, 16> imageColours{};
  std::optional<PictureProtocol> imageShown;
  // The black cell the whole terminal was last erased to in graphics mode.
  std::optional<PaintedCell> erasedBlack;

  ColourEncoding Encoding() const;
  Viewport ViewportOf(const Display& display) const;
  void StartRepaint(std::string& out);
  void DeleteImage(std::string& out);
  void FollowMode(const Display& display);
  bool SendPalette(const std::array<Rgb, 16>& colours, std::string& out);
  void RepaintOneCell(std::string& out);
  void EraseToBlack(const TextColourValues& values, std::string& out);
  std::vector<ScreenCell> WantedCells(const Display& display);
  std::vector<ScreenCell> TextCells(const Display& display) const;
  const std::vector<ScreenCell>& PictureCells(const Framebuffer& framebuffer);
  bool SendCells(const std::vector<ScreenCell>& cells, const TextColourValues& values,
                 std::string& out);
  void SendMouseReporting(const Display& display, std::string& out);
  void SendImage(const Display& display, const std::array<Rgb, 16>& colours, std::string& out);
  void SendCursor(const Display& display, std::string& out);
};

// Only these two exact values select true colour; an empty or any other value falls back to 256
// colours.
TerminalColours TerminalColoursFromColorterm(std::string_view colorterm) {
  return colorterm == "truecolor" || colorterm == "24bit" ? TerminalColours::TrueColour
                                                          : TerminalColours::Colours256;
}

// Compares prefixes, so that variants such as "screen-256color" and "tmux-256color" count too.
bool TermIsMultiplexer(std::string_view term) {
  return term.starts_with("screen") || term.starts_with("tmux");
}

PictureProtocol ChoosePictureProtocol(bool kittyAnswered, bool sixelAttribute) {
  if (kittyAnswered) return PictureProtocol::Kitty;
  return sixelAttribute ? PictureProtocol::Sixel : PictureProtocol::Braille;
}

// Works in whole cells: the pixel size divided by the cell count, remainder dropped. 1000 pixels
// over 80 columns give 12-pixel cells and a usable width of 960. When the terminal reports no
// usable pixel size, the picture gets FitPicture's answer for 0 by 0 and starts at column 1, row
// 1.
PicturePlacement PlacePicture(const TerminalProperties& terminal) {
  const int cellWidth = terminal.columns > 0 ? terminal.pixelWidth / terminal.columns : 0;
  const int cellHeight = terminal.rows > 0 ? terminal.pixelHeight / terminal.rows : 0;
  if (cellWidth <= 0 || cellHeight <= 0) return {FitPicture(0, 0), 1, 1};
  const int width = terminal.columns * cellWidth;
  const int height = terminal.rows * cellHeight;
  const bool sixel = terminal.picture == PictureProtocol::Sixel;
  // A sixel picture is kept off the last row, where terminals may scroll once the image is drawn.
  // A terminal of one row still counts as one usable row, so that the height does not become 0.
  const int aboveLastRow = std::max(terminal.rows - 1, 1) * cellHeight;
  const PictureSize size = sixel ? FitPicture(std::min(width, terminal.sixelMaxWidth),
                                              std::min(aboveLastRow, terminal.sixelMaxHeight))
                                 : FitPicture(width, height);
  // The margin before the picture, to the nearest whole cell.
  const auto cellsBefore = [](int area, int picture, int cell) {
    // Adding one cell before dividing by two cells rounds half the free space to the nearest cell.
    // Area 960, picture 640, cell 12: (320 + 12) / 24 = 13, for an exact margin of 13.3. A picture
    // larger than the area by more than a cell is held at 0.
    return std::max(area - picture + cell, 0) / (2 * cell);
  };
  int rowsAbove = cellsBefore(height, size.height, cellHeight);
  // Rounding up could push the picture into the last row again. With 30 rows of 16 pixels and a
  // picture 450 high, the nearest margin is 46 / 32 = 1 row, but only 464 - 450 = 14 pixels are
  // free above the last row, so the margin becomes 0.
  if (sixel) rowsAbove = std::min(rowsAbove, std::max(aboveLastRow - size.height, 0) / cellHeight);
  return {size, 1 + cellsBefore(width, size.width, cellWidth), 1 + rowsAbove};
}

bool TerminalFitsScreen(const TerminalProperties& terminal) {
  return terminal.columns >= kScreenColumns && terminal.rows >= kLeastTerminalRows;
}

// `known` starts out false, so the first Render repaints everything.
ScreenRenderer::ScreenRenderer(const TerminalProperties& terminal)
    : state_(std::make_unique<State>()) {
  state_->terminal = terminal;
}

// Defined here because destroying the unique_ptr needs the complete State.
ScreenRenderer::~ScreenRenderer() = default;

void ScreenRenderer::SetTerminal(const TerminalProperties& terminal) {
  state_->terminal = terminal;
  // The braille layout depends on the pixel size of a cell, which can change while the number of
  // cells stays the same; the size check in PictureCells would miss that.
  state_->pictureChanges.reset();
  Invalidate();
}

// Forgets what the terminal shows but keeps the mouse reporting, changed palette and image flags:
// those are settings still in force on the terminal, and they are needed to switch them off later.
void ScreenRenderer::Invalidate() {
  state_->known = false;
  state_->normalScreen = false;
  state_->palette.reset();
}

// Sends nothing. It records the display's text as already being on the terminal from its first
// row, with the default rendition in force, so that the next Render sends only differences. The
// caller must have brought the terminal to that state.
void ScreenRenderer::ContinueOnNormalScreen(const Display& display) {
  State& state = *state_;
  // Must be set before Encoding and TextCells are called below, as both depend on it.
  state.normalScreen = true;
  state.known = true;
  // Recorded so that the next FollowMode sees no mode change, which after graphics mode would
  // force a full repaint.
  state.mode = display.mode;
  state.modeRows = ModeRows(display);
  state.viewportTop = 1;
  state.viewportScrolled = false;
  state.columns = std::clamp(state.terminal.columns, 0, kScreenColumns);
  // Limited to the mode's rows too, so that nothing is drawn below them on the normal screen.
  state.rows = std::clamp(std::min(state.terminal.rows, state.modeRows), 0, kMaxScreenRows);
  const TextColourValues values = ColourValues(state.Encoding(), TextColours(display.dac));
  const std::vector<ScreenCell> cells = state.TextCells(display);
  state.shown.clear();
  for (const ScreenCell& cell : cells) state.shown.push_back(Paint(cell, values));
  state.rendition = GraphicRendition{};
  state.cursorShown.reset();
  state.cursorShape.reset();
  state.cursorAt.reset();
}

std::string ScreenRenderer::Repaint(const Display& display) {
  Invalidate();
  return Render(display);
}

// Undoes only what was switched on: the image, palette and mouse sequences are sent just when the
// state says they are needed. The final Invalidate makes a later Render start from a full repaint.
std::string ScreenRenderer::RestoreTerminal() {
  std::string out{kResetRendition};
  state_->DeleteImage(out);
  if (state_->paletteChanged) out.append(kResetPalette);
  if (state_->mouseReporting) out.append(kMouseReportingOff);
  out.append(kDefaultCursorShape);
  out.append(kShowCursor);
  state_->paletteChanged = false;
  state_->mouseReporting = false;
  Invalidate();
  return out;
}

std::string ScreenRenderer::TooSmallNotice() {
  std::string out;
  if (state_->mouseReporting) out.append(kMouseReportingOff);
  state_->mouseReporting = false;
  out += RenderTooSmallNotice(state_->terminal);
  // The notice has replaced the screen's contents, so the remembered cells no longer hold.
  Invalidate();
  return out;
}

// The normal screen keeps the terminal's own palette for what is on it.
ColourEncoding ScreenRenderer::State::Encoding() const {
  if (terminal.paletteChanges && !normalScreen) return ColourEncoding::Palette;
  return terminal.colours == TerminalColours::TrueColour ? ColourEncoding::TrueColour
                                                         : ColourEncoding::Colours256;
}

// Clears the terminal and sets the state to match: afterwards `shown` holds cleared cells, and
// SendCells sends just those that differ from them. Palette, cursor and erased black become
// unknown and are sent again when wanted.
void ScreenRenderer::State::StartRepaint(std::string& out) {
  State& state = *this;
  state.columns = std::clamp(terminal.columns, 0, kScreenColumns);
  state.rows = std::clamp(terminal.rows, 0, kMaxScreenRows);
  // Uses the size set just above; SendCells indexes `shown` by the same columns and rows.
  state.shown.assign(static_cast<std::size_t>(state.columns * state.rows), kClearedCell);
  state.rendition = GraphicRendition{};
  state.palette.reset();
  state.cursorShown.reset();
  state.cursorShape.reset();
  state.cursorAt.reset();
  state.erasedBlack.reset();
  out.append(kResetRendition);
  DeleteImage(out);
  out.append(kClearScreenBlack);
  state.known = true;
}

Viewport ScreenRenderer::State::ViewportOf(const Display& display) const {
  const int modeRows = ModeRows(display);
  // On the normal screen the viewport is told the terminal has exactly the mode's rows, so the
  // window is not moved there.
  return {modeRows, normalScreen ? modeRows : terminal.rows, viewportTop};
}

// A sixel image is part of the screen and goes with its clearing; a kitty
// image lies above the text until it is deleted.
void ScreenRenderer::State::DeleteImage(std::string& out) {
  if (imageShown == PictureProtocol::Kitty) out.append(kKittyDeleteImage);
  // With no image recorded, SendImage draws again the next time graphics mode is rendered.
  imageShown.reset();
  imageChanges.reset();
}

// Has to run before Render tests `known`, since it may clear it. On the first call `mode` is empty
// and so counts as a mode change.
void ScreenRenderer::State::FollowMode(const Display& display) {
  State& state = *this;
  // Worked out before the mode is overwritten below.
  const bool leavesGraphics =
      state.mode == VideoMode::Graphics640x480 && display.mode != VideoMode::Graphics640x480;
  if (state.mode != display.mode || state.modeRows != ModeRows(display)) {
    viewportTop = 1;
    viewportScrolled = false;
  }
  // Forces StartRepaint, which deletes a kitty image and clears the area beyond the text screen
  // that graphics mode had blackened.
  if (leavesGraphics) state.known = false;
  state.mode = display.mode;
  state.modeRows = ModeRows(display);
  // A window moved by the wheel stays until the mode changes or FollowCursorAgain is called.
  if (!viewportScrolled) viewportTop = FollowWork(ViewportOf(display), display);
}

// Reporting is on only while a text mode is larger than the window. Otherwise the wheel has
// nothing to scroll, and the mouse is left to the terminal's own use, such as selecting text.
void ScreenRenderer::State::SendMouseReporting(const Display& display, std::string& out) {
  const bool wanted = display.mode != VideoMode::Graphics640x480 && ViewportOf(display).Windowed();
  if (wanted == mouseReporting) return;
  out.append(wanted ? kMouseReportingOn : kMouseReportingOff);
  mouseReporting = wanted;
}

bool ScreenRenderer::State::SendPalette(const std::array<Rgb, 16>& colours, std::string& out) {
  State& state = *this;
  bool first = true;
  for (int colour = 0; colour < 16; ++colour) {
    const Rgb rgb = colours[static_cast<std::size_t>(colour)];
    // An entry the terminal already has is skipped; with an unknown palette none is.
    if (state.palette && (*state.palette)[static_cast<std::size_t>(colour)] == rgb) continue;
    AppendPaletteEntry(out, AnsiIndexOfTextColour(colour), rgb, first);
    first = false;
  }
  // `first` is still true only when no entry differed, so there is no sequence to close.
  if (first) return false;
  AppendPaletteEnd(out);
  state.palette = colours;
  state.paletteChanged = true;
  return true;
}

// The first cell written again as the terminal shows it: printed text that
// makes xterm redraw the screen in the new palette.
void ScreenRenderer::State::RepaintOneCell(std::string& out) {
  // An area without columns or rows has no cell to write.
  if (shown.empty()) return;
  const PaintedCell& cell = shown.front();
  AppendCursorPosition(out, 1, 1);
  AppendRenditionChange(out, rendition, cell.rendition, Encoding());
  AppendUtf8(cell.glyph, out);
  // The glyph moved the terminal's cursor, so SendCursor must place it again.
  cursorAt.reset();
}

// Graphics mode: every cell of the terminal, beyond the 80 columns and the
// screen's rows too, is erased in black (erasing takes the current
// background colour), as the cells around and under the picture are.
void ScreenRenderer::State::EraseToBlack(const TextColourValues& values, std::string& out) {
  const PaintedCell black = Paint(kBlackCell, values);
  // Skips the erase while the same black is in force; StartRepaint empties `erasedBlack` so that
  // the erase follows every full clear.
  if (erasedBlack == black) return;
  AppendRenditionChange(out, rendition, black.rendition, Encoding());
  out.append(kClearScreen);
  // The erase covered the recorded cells as well, so SendCells then sends only cells that are not
  // plain black.
  std::fill(shown.begin(), shown.end(), black);
  erasedBlack = black;
}

std::vector<ScreenCell> ScreenRenderer::State::WantedCells(const Display& display) {
  if (display.mode == VideoMode::Graphics640x480) return PictureCells(display.framebuffer);
  // Makes PictureCells build the picture afresh when graphics mode returns.
  pictureChanges.reset();
  return TextCells(display);
}

std::vector<ScreenCell> ScreenRenderer::State::TextCells(const Display& display) const {
  std::vector<ScreenCell> cells(static_cast<std::size_t>(columns * rows));
  const Viewport viewport = ViewportOf(display);
  for (int row = 1; row <= rows; ++row) {
    const int modeRow = viewport.ModeRowAt(row);
    // A terminal row that shows no row of the mode keeps the default ScreenCell.
    if (modeRow == 0) continue;
    for (int column = 1; column <= columns; ++column) {
      cells[static_cast<std::size_t>((row - 1) * columns + column - 1)] =
          TextCellAt(display, column, modeRow);
    }
  }
  return cells;
}

// The picture as braille, centred in the cells of the text screen, black
// around it. With another picture protocol the cells stay black under its
// image.
const std::vector<ScreenCell>& ScreenRenderer::State::PictureCells(const Framebuffer& framebuffer) {
  // The sum moves when either counter does, so one number stands for both drawing and clearing.
  const std::uint64_t changes = framebuffer.changes + framebuffer.clears;
  const auto size = static_cast<std::size_t>(columns * rows);
  // The size is compared too, because a repaint may have changed the area while the framebuffer
  // stayed the same.
  if (pictureChanges == changes && picture.size() == size) return picture;
  picture.assign(size, kBlackCell);
  pictureChanges = changes;
  if (terminal.picture != PictureProtocol::Braille) return picture;
  const int pictureRows = std::min(rows, kPictureRows);
  const int cellWidth = terminal.columns > 0 ? terminal.pixelWidth / terminal.columns : 0;
  const int cellHeight = terminal.rows > 0 ? terminal.pixelHeight / terminal.rows : 0;
  const BrailleLayout layout = FitBraille(columns, pictureRows, cellWidth, cellHeight);
  // A braille cell holds 2 by 4 dots, so dot counts are rounded up to cells before centring. In 80
  // columns, 101 dots take 51 cells and leave (80 - 51 + 1) / 2 = 15 on the left; in 25 rows, 90
  // dots take 23 cells and leave (25 - 23 + 1) / 2 = 1 above. Painting then starts at cell 1 * 80
  // + 15 = 95.
  const int left = (columns - (layout.dotColumns + 1) / 2 + 1) / 2;
  const int top = (pictureRows - (layout.dotRows + 3) / 4 + 1) / 2;
  PaintBraille(framebuffer, layout, columns, top * columns + left, picture);
  return picture;
}

// Sends the cells that differ from `shown` and records them there. Neighbouring changes on a row
// form a run that needs no cursor movement between glyphs. Returns whether anything was sent,
// which Render needs after a palette change.
bool ScreenRenderer::State::SendCells(const std::vector<ScreenCell>& cells,
                                      const TextColourValues& values, std::string& out) {
  State& state = *this;
  bool sent = false;
  const ColourEncoding encoding = Encoding();
  std::optional<std::pair<int, int>> next;  // where the terminal's cursor is after the last glyph
  bool repositionNext = false;
  for (int row = 0; row < state.rows; ++row) {
    for (int column = 0; column < state.columns; ++column) {
      const auto index = static_cast<std::size_t>(row * state.columns + column);
      const PaintedCell cell = Paint(cells[index], values);
      if (cell == state.shown[index]) continue;
      // `next` starts empty, so the first changed cell gets a full position. After the last column
      // it holds a column the loop never reaches, so a new row is positioned as well and nothing
      // relies on the terminal wrapping lines.
      if (next != std::pair{row, column}) {
        AppendCursorPosition(out, row + 1, column + 1);
      } else if (repositionNext) {
        AppendCursorColumn(out, column + 1);
      }
      AppendRenditionChange(out, state.rendition, cell.rendition, encoding);
      AppendUtf8(cell.glyph, out);
      state.shown[index] = cell;
      next = std::pair{row, column + 1};
      // Terminals may advance one or two cells for this glyph, so the next one gets its column set
      // explicitly.
      repositionNext = !cell.widthAgreed;
      state.cursorAt.reset();
      sent = true;
    }
  }
  return sent;
}

void ScreenRenderer::State::SendImage(const Display& display, const std::array<Rgb, 16>& colours,
                                      std::string& out) {
  if (terminal.picture == PictureProtocol::Braille) return;
  if (display.mode != VideoMode::Graphics640x480) return;
  const Framebuffer& framebuffer = display.framebuffer;
  const std::uint64_t changes = framebuffer.changes + framebuffer.clears;
  // The colours are part of the image data, so a changed colour needs a new image even when the
  // framebuffer is untouched.
  if (imageShown && imageChanges == changes && imageColours == colours) return;
  const PicturePlacement placement = PlacePicture(terminal);
  const ScaledPicture scaled = ScalePicture(framebuffer, placement.size);
  AppendCursorPosition(out, placement.row, placement.column);
  out += terminal.picture == PictureProtocol::Sixel ? SixelImage(scaled, colours)
                                                    : KittyImage(scaled, colours);
  imageShown = terminal.picture;
  imageChanges = changes;
  imageColours = colours;
  cursorAt.reset();
}

// Runs last in Render, since cells and images move the terminal's cursor. A cursor outside the
// window or the drawn columns is hidden.
void ScreenRenderer::State::SendCursor(const Display& display, std::string& out) {
  State& state = *this;
  const int row = ViewportOf(display).TerminalRowOf(display.cursor.row);
  const int column = display.cursor.column;
  const bool show = display.mode != VideoMode::Graphics640x480 && display.cursor.Visible() &&
                    row >= 1 && row <= state.rows && column >= 1 && column <= state.columns;
  if (show) {
    if (state.cursorAt != std::pair{row, column}) {
      AppendCursorPosition(out, row, column);
      state.cursorAt = std::pair{row, column};
    }
    const std::string_view shape =
        display.cursor.endLine - display.cursor.startLine < 3 ? kUnderlineCursor : kBlockCursor;
    if (state.cursorShape != shape) out.append(shape);
    state.cursorShape = shape;
    // Covers both a hidden cursor and an unknown state.
    if (state.cursorShown != true) out.append(kShowCursor);
  } else if (state.cursorShown != false) {
    out.append(kHideCursor);
  }
  state.cursorShown = show;
}

const TerminalProperties& ScreenRenderer::Terminal() const {
  return state_->terminal;
}

int ScreenRenderer::ViewportTop() const {
  return state_->viewportTop;
}

// Negative rows move the window up. Does nothing when the whole mode fits or on the normal screen.
// It only changes the state; the next Render sends the moved rows.
void ScreenRenderer::ScrollViewport(int rows) {
  State& state = *state_;
  const Viewport viewport{state.modeRows, state.terminal.rows, state.viewportTop};
  if (!viewport.Windowed() || viewport.WindowRows() == 0 || state.normalScreen) return;
  // Uses the mode rows of the last render, and stops at the first and last possible top row.
  state.viewportTop = std::clamp(state.viewportTop + rows, viewport.FirstTop(), viewport.LastTop());
  state.viewportScrolled = true;
}

// The window itself moves in the next Render, when FollowMode works out its top again.
void ScreenRenderer::FollowCursorAgain() {
  state_->viewportScrolled = false;
}

// The order matters: a mode change may ask for a repaint, the repaint resets the state the later
// steps compare with, the black erase must come before the cells it would wipe, and the image goes
// on top of them. Returns an empty string when nothing changed.
std::string ScreenRenderer::Render(const Display& display) {
  State& state = *state_;
  std::string out;
  state.FollowMode(display);
  if (!state.known) state.StartRepaint(out);
  const std::array<Rgb, 16> colours = TextColours(display.dac);
  const ColourEncoding encoding = state.Encoding();
  state.SendMouseReporting(display, out);
  // SendPalette is called only in the palette encoding; in the others the terminal's palette stays
  // untouched.
  const bool paletteSent = encoding == ColourEncoding::Palette && state.SendPalette(colours, out);
  const TextColourValues values = ColourValues(encoding, colours);
  if (display.mode == VideoMode::Graphics640x480) state.EraseToBlack(values, out);
  const bool cellsSent = state.SendCells(state.WantedCells(display), values, out);
  // Needed only when the palette was all that changed; cells sent in this render already count as
  // printed text.
  if (paletteSent && !cellsSent && !state.imageShown) state.RepaintOneCell(out);
  state.SendImage(display, colours, out);
  state.SendCursor(display, out);
  return out;
}

// Writes the rows as ordinary lines, without moving between rows and without reading or changing
// the record of what is shown. It sends explicit colours, never the palette encoding, so the
// terminal's palette is not needed. A lastRow below 1 gives an empty string.
std::string ScreenRenderer::RenderRowsAsLines(const Display& display, int lastRow) const {
  const TerminalProperties& terminal = state_->terminal;
  const ColourEncoding encoding = terminal.colours == TerminalColours::TrueColour
                                      ? ColourEncoding::TrueColour
                                      : ColourEncoding::Colours256;
  const TextColourValues values = ColourValues(encoding, TextColours(display.dac));
  const int rows = std::min(lastRow, ModeRows(display));
  const int columns = std::clamp(terminal.columns, 1, kScreenColumns);
  std::string out;
  for (int row = 1; row <= rows; ++row) {
    std::vector<ScreenCell> cells;
    for (int column = 1; column <= columns; ++column) {
      cells.push_back(TextCellAt(display, column, row));
    }
    // Drops trailing blanks on background 0: a row with four characters followed by 76 such blanks
    // sends four cells. Blanks on another background are visible and stay.
    while (!cells.empty() && cells.back().glyph == U' ' && cells.back().background == 0) {
      cells.pop_back();
    }
    // Starts afresh on each row, matching the reset sent at the end of the row before.
    GraphicRendition rendition;
    bool repositionNext = false;
    for (std::size_t column = 0; column < cells.size(); ++column) {
      const PaintedCell cell = Paint(cells[column], values);
      if (repositionNext) AppendCursorColumn(out, static_cast<int>(column) + 1);
      AppendRenditionChange(out, rendition, cell.rendition, encoding);
      AppendUtf8(cell.glyph, out);
      repositionNext = !cell.widthAgreed;
    }
    out.append(kResetRendition);
    // The carriage return is explicit because a newline alone does not return to the first column
    // when the terminal's output processing is off.
    out.append("\r\n");
  }
  return out;
}

}  // namespace gk
