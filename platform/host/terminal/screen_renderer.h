// The display model drawn on a terminal: the bytes that bring it up to date.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/display.h"
#include "platform/host/terminal/screen_renderer_scaled_picture.h"
#include "platform/host/terminal/terminal_colours.h"

namespace gk {

// How the terminal takes colours.
enum class TerminalColours : std::uint8_t {
  TrueColour,  // SGR 38;2;r;g;b (COLORTERM=truecolor or 24bit)
  Colours256,  // SGR 38;5;n, the nearest xterm colour
};

// How the terminal shows the picture of the graphics mode.
enum class PictureProtocol : std::uint8_t {
  Braille,  // Unicode braille dots in the text cells, which every terminal shows
  Sixel,    // DEC sixel graphics (DCS ... q ... ST)
  Kitty,    // the kitty graphics protocol (APC G ... ST)
};

// What the renderer needs to know of the terminal. The session fills it in
// (size from TIOCGWINSZ, colours from the environment, palette and picture
// support from what it detected) and hands a new one over on every resize.
struct TerminalProperties {
  int columns = 80;
  int rows = 25;
  TerminalColours colours = TerminalColours::TrueColour;
  // The terminal takes palette changes (OSC 4): text colours are then drawn
  // as the 16 palette colours and a DAC change sends only changed entries.
  bool paletteChanges = false;
  // The terminal's pixel size (0 when unknown), for pictures.
  int pixelWidth = 0;
  int pixelHeight = 0;
  PictureProtocol picture = PictureProtocol::Braille;
  // The largest sixel image the terminal shows (XTSMGRAPHICS): xterm drops
  // a larger one whole. 1000x1000, xterm's default, where it does not say.
  int sixelMaxWidth = 1000;
  int sixelMaxHeight = 1000;
};

// The colour mode for COLORTERM's value (empty when unset).
TerminalColours TerminalColoursFromColorterm(std::string_view colorterm);

// True for a TERM of tmux or screen, which draw into another terminal: they
// get no query that they could take for something else.
bool TermIsMultiplexer(std::string_view term);

// The picture protocol for what the terminal answered, never for what its
// environment claims: kitty graphics when it answered the kitty graphics
// query, else sixel when its device attributes hold 4, else braille.
PictureProtocol ChoosePictureProtocol(bool kittyAnswered, bool sixelAttribute);

// Where the graphics picture of a picture protocol lies on the terminal:
// its pixel size and the cell of its top left corner (1-based).
struct PicturePlacement {
  PictureSize size;
  int column = 1;
  int row = 1;
};

// The picture fitted (FitPicture) to the text area's pixels (the terminal's
// pixel size cut to whole cells) and centred in it to the nearest cell; a
// sixel picture also within the terminal's sixel limit and above the last
// row (an image that reaches into it scrolls the screen). 640x480 at the top
// left where the pixel size is unknown.
PicturePlacement PlacePicture(const TerminalProperties& terminal);

// The fewest rows the Mapper runs in: 80x24 is the default size of most
// terminals; a 25-row screen then shows through a window of rows.
inline constexpr int kLeastTerminalRows = 24;

// True when the terminal can show the screen (80x24 or more). A smaller one
// gets the notice below until it is resized.
bool TerminalFitsScreen(const TerminalProperties& terminal);

// A complete screen asking for a larger terminal: clears (a kitty image
// too), writes a short notice cut to the terminal's width, hides the cursor.
// The next Render of a ScreenRenderer after it must be a full repaint (call
// Invalidate()).
std::string RenderTooSmallNotice(const TerminalProperties& terminal);

// Turns the display model into the bytes that bring the terminal up to date.
// Pure: no I/O; the session writes the returned bytes to the terminal.
//
// It assumes autowrap is off (DECAWM) but never relies on it: every run of
// cells starts with an absolute position (CSI row;col H), and the cell after
// any glyph whose width terminals disagree on (see Cp437WidthAgreed; the dot
// glyphs too) starts with an absolute column (CSI col G). No control byte
// appears outside the escape sequences it makes. Colours: SGR 38;2/48;2 from
// the DAC, or the nearest of 256 (38;5), or, with palette changes, SGR
// 30-37/90-97 and 40-47 on palette entries it sets with OSC 4 (ST-ended);
// the blink bit is SGR 5. A render that changes palette entries and paints
// no cell ends by writing one shown cell again as it is: xterm recolours the
// cells on the screen after OSC 4 only when printed text follows, so a fade
// step would otherwise stay unseen.
//
// The cursor, when the model shows one, is a blinking underline for a shape
// of at most three scan lines (the 6-7 of the text screens) and a blinking
// block otherwise (DECSCUSR).
//
// Screen placement: the 80-column screen sits at the top left; the rest of a
// larger terminal is cleared in black with every full repaint, and cells
// outside the screen stay black. When the terminal has fewer rows than the
// text mode (the 50-row mode in a 24- to 49-row terminal, the 25-row one in
// 24 rows) its first row shows the mode's first row, its bottom row the
// mode's last row, and the rows between a window of the other rows (see
// Viewport). The window starts at the top when the mode is entered and
// moves only as far as needed to keep in view what the screen asks for
// (Display's KeepInView: an open box whole, else the highlighted entry,
// else the cursor's row while the cursor is visible; see FollowWork). While
// such a window is shown, the terminal reports mouse buttons, so that the
// wheel can scroll the window (ScrollViewport) until the next key brings it
// back to the work (FollowCursorAgain); otherwise mouse reporting is off and
// the terminal's own text selection works.
//
// Graphics mode clears the whole terminal to black (erased in colour 0) and
// draws the picture as braille (2x4 dots per cell), scaled to fit 80x25
// cells with the picture's aspect kept and centred in them; or, with a
// picture protocol, as one image placed by PlacePicture over the black
// cells. The image is sent again only when the framebuffer, the colours or
// the terminal changed. Leaving graphics mode deletes the image and repaints
// every text cell.
class ScreenRenderer {
 public:
  explicit ScreenRenderer(const TerminalProperties& terminal);
  ~ScreenRenderer();
  ScreenRenderer(const ScreenRenderer&) = delete;
  ScreenRenderer& operator=(const ScreenRenderer&) = delete;

  // A new terminal size or capability; the next Render repaints everything.
  void SetTerminal(const TerminalProperties& terminal);
  const TerminalProperties& Terminal() const;

  // Forget what the terminal shows (it was cleared, handed to a child, showed
  // the size notice); the next Render repaints everything.
  void Invalidate();

  // The bytes that make the terminal show the display: only what changed
  // since the last call, or everything after Invalidate/SetTerminal and on
  // the first call. Empty when nothing changed. The renderer keeps track of
  // the terminal's colours and cursor between calls, so anything else
  // written to the terminal in between must be followed by Invalidate().
  std::string Render(const Display& display);

  // Everything: clear, palette (in palette mode), every cell, the cursor.
  std::string Repaint(const Display& display);

  // Bytes that hand the terminal back in its own state: default colours and
  // attributes (SGR 0), the terminal's own palette (OSC 104) when this
  // renderer changed it, default cursor shape (CSI 0 SP q), cursor shown,
  // mouse reporting off when it was on. Send before a
  // child runs and at the end; the renderer then forgets what the terminal
  // shows.
  std::string RestoreTerminal();

  // The notice that the terminal is too small (RenderTooSmallNotice), with
  // mouse reporting off when it was on: nothing on the notice scrolls. The
  // next Render repaints everything.
  std::string TooSmallNotice();

  // The display's rows 1 to lastRow as plain lines for the normal screen
  // (after leaving the alternate screen): each row's glyphs in their colours
  // (direct colours, never the palette), trailing blanks dropped, each line
  // ended by SGR 0 and CR LF. For handing over the screen at the end.
  std::string RenderRowsAsLines(const Display& display, int lastRow) const;

  // The terminal shows the display's text rows one to one on its normal
  // screen, below a started program's output: the next Renders send only
  // the cells that change, without a clear, a window or mouse reporting,
  // until Invalidate or SetTerminal; colours are direct, the terminal's
  // palette stays its own. The current rendition must be SGR 0.
  void ContinueOnNormalScreen(const Display& display);

  // The first mode row of the window (1 when all rows fit, else 2 or more).
  int ViewportTop() const;
  // Moves the window of a viewport by `rows` (up when negative), as far as
  // the mode's rows go, and keeps it there instead of following the cursor.
  // Nothing happens when all rows fit.
  void ScrollViewport(int rows);
  // The window follows the work again.
  void FollowCursorAgain();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace gk
