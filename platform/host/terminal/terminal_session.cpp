// The terminal the Mapper runs in: raw mode, alternate screen, queries, hand-over.
#include "platform/host/terminal/terminal_session.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <stdexcept>

#include "platform/host/terminal/terminal_modes.h"
#include "platform/host/terminal/terminal_signals.h"

namespace gk {
namespace {

// Alternate screen, autowrap off (painting the last cell never scrolls),
// cursor hidden until the display shows one.
constexpr std::string_view kEnterScreen = "\x1b[?1049h\x1b[?7l\x1b[?25l";
// Leaving the alternate screen brings back the colours saved on entering it
// (the restart prompt's, after a restart): the normal screen gets plain ones.
constexpr std::string_view kLeaveScreen = "\x1b[?7h\x1b[?1049l\x1b[0m";
constexpr std::string_view kShowCursor = "\x1b[?25h";
// The visible normal screen cleared, its scroll-back kept.
constexpr std::string_view kClearNormalScreen = "\x1b[H\x1b[2J";
// The probe: every query is answered before the device attributes, which
// every terminal answers, so an answer that has not come by then will not
// come. Each query adds its answer to what the terminal is known to take:
// colour 0 of the palette (palette changes), the modes the Mapper changes
// (FoundModes), the terminal's name and version (a multiplexer names
// itself), and, outside a multiplexer only, whether a one-pixel kitty
// graphics image would be taken: tmux and screen take an APC for the
// pane's title. The attributes tell of sixel graphics.
constexpr std::string_view kPaletteQuery = "\x1b]4;0;?\x1b\\";
constexpr std::string_view kVersionQuery = "\x1b[>0q";
constexpr std::string_view kKittyGraphicsQuery = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
constexpr std::string_view kDeviceAttributesQuery = "\x1b[c";
// The text area's size in pixels (CSI 14 t), with the device attributes
// behind it so that a terminal that does not answer costs no wait.
constexpr std::string_view kPixelSizeQuery = "\x1b[14t\x1b[c";
// The largest sixel image (XTSMGRAPHICS, read), likewise.
constexpr std::string_view kSixelLimitQuery = "\x1b[?2;1;0S\x1b[c";
constexpr std::string_view kCursorQuery = "\x1b[6n";
constexpr auto kReplyTimeout = std::chrono::milliseconds(500);

TerminalSession* activeSession = nullptr;

[[noreturn]] void RestoreAndTerminate() {
  if (activeSession) activeSession->Restore();
  std::abort();
}

int OpenTerminal() {
  const int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd >= 0) return fd;
  const int openError = errno;
  if (isatty(STDIN_FILENO)) return STDIN_FILENO;
  throw std::runtime_error(std::string("no terminal to run in (/dev/tty: ") +
                           std::strerror(openError) + ")");
}

std::string_view Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string CursorPosition(int row, int column) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

std::string ResizeRequest(int rows, int columns) {
  return "\x1b[8;" + std::to_string(rows) + ";" + std::to_string(columns) + "t";
}

// Below the size notice: how to end where the terminal cannot grow.
std::string WayOutHint(const TerminalProperties& terminal) {
  constexpr std::string_view kHint = "Ctrl-C ends the Mapper.";
  constexpr int kRow = 4;
  if (terminal.rows < kRow) return {};
  return "\x1b[" + std::to_string(kRow) + ";1H" +
         std::string(kHint.substr(0, static_cast<std::size_t>(std::max(terminal.columns, 0))));
}

// Inside tmux or screen: set up by them, a TERM of theirs, or a version
// answer that names them.
bool InMultiplexer(std::string_view version) {
  return !Environment("TMUX").empty() || !Environment("STY").empty() ||
         TermIsMultiplexer(Environment("TERM")) || version.starts_with("tmux") ||
         version.find("screen") != std::string_view::npos;
}

bool RowIsBlank(Display& display, int row) {
  for (int column = 1; column <= kScreenColumns; ++column) {
    const std::uint8_t code = display.text.Character(column, row);
    if (code != ' ' && code != 0) return false;
  }
  return true;
}

}  // namespace

TerminalSession::TerminalSession(Display& display)
    : display_(display),
      fd_(OpenTerminal()),
      ownsFd_(fd_ != STDIN_FILENO),
      renderer_(TerminalProperties{}) {
  if (tcgetattr(fd_, &cooked_) != 0) {
    const int error = errno;
    if (ownsFd_) close(fd_);
    throw std::runtime_error(std::string("cannot use the terminal: ") + std::strerror(error));
  }
  raw_ = cooked_;
  cfmakeraw(&raw_);  // ISIG and IXON off too: Ctrl-C, Ctrl-S and Ctrl-Q are keys
  raw_.c_cc[VMIN] = 1;
  raw_.c_cc[VTIME] = 0;
  tcsetattr(fd_, TCSANOW, &raw_);
  modeRows_ = display_.text.rows;
  // The queries go to the alternate screen: a terminal that prints one it
  // does not know prints it there, and the first paint clears it.
  Write(kEnterScreen);
  renderer_.SetTerminal(Measure(DetectCapabilities()));
  Hold();
  activeSession = this;
  std::set_terminate(RestoreAndTerminate);
}

TerminalSession::~TerminalSession() {
  Restore();
  if (activeSession == this) activeSession = nullptr;
  if (ownsFd_) close(fd_);
}

TerminalSession::RenderedDisplay::RenderedDisplay(const Display& display)
    : mode(display.mode),
      text(display.text),
      cursor(display.cursor),
      dac(display.dac.entries),
      framebufferChanges(display.framebuffer.changes + display.framebuffer.clears),
      glyphs(display.glyphs) {}

bool TerminalSession::RenderedDisplay::Shows(const Display& display) const {
  const auto sameGlyph = [](const GlyphOverride& a, const GlyphOverride& b) {
    return a.active == b.active && (!a.active || a.rows == b.rows);
  };
  return mode == display.mode && text.rows == display.text.rows &&
         text.bytes == display.text.bytes && cursor.column == display.cursor.column &&
         cursor.row == display.cursor.row && cursor.startLine == display.cursor.startLine &&
         cursor.endLine == display.cursor.endLine && dac == display.dac.entries &&
         framebufferChanges == display.framebuffer.changes + display.framebuffer.clears &&
         std::equal(glyphs.begin(), glyphs.end(), display.glyphs.begin(), sameGlyph);
}

void TerminalSession::Enter() {
  // Below what the normal screen shows, where the terminal puts the cursor
  // back when the alternate screen is left.
  if (state_ == State::OnNormalScreen) Write("\r\n");
  Write(kEnterScreen);
  renderer_.SetTerminal(Measure(renderer_.Terminal()));
  Hold();
}

void TerminalSession::Hold() {
  Write(std::string(kMetaSendsEscape) + BlackBackground(found_));
  renderer_.Invalidate();
  rendered_.reset();
  noticeShown_ = false;
  state_ = State::Held;
  ArmSignals();
}

void TerminalSession::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {  // a terminal left non-blocking by someone else
      pollfd writable{fd_, POLLOUT, 0};
      poll(&writable, 1, -1);
      continue;
    }
    if (n <= 0) return;  // the terminal is gone; its hangup ends the program
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

TerminalProperties TerminalSession::Measure(const TerminalProperties& detected) {
  TerminalProperties properties;
  winsize size{};
  // A terminal that reports no size (0) is taken to have the standard one.
  if (ioctl(fd_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    properties.columns = size.ws_col;
    properties.rows = size.ws_row;
    properties.pixelWidth = size.ws_xpixel;
    properties.pixelHeight = size.ws_ypixel;
  }
  properties.colours = TerminalColoursFromColorterm(Environment("COLORTERM"));
  properties.paletteChanges = detected.paletteChanges;
  properties.picture = detected.picture;
  const bool pixelsUnknown = properties.pixelWidth == 0 || properties.pixelHeight == 0;
  if (pixelsUnknown && properties.picture != PictureProtocol::Braille) {
    if (const auto pixels = Ask(kPixelSizeQuery, false).pixelSize) {
      properties.pixelWidth = pixels->first;
      properties.pixelHeight = pixels->second;
    }
  }
  if (properties.picture == PictureProtocol::Sixel) {
    if (const auto limit = Ask(kSixelLimitQuery, false).sixelLimit) {
      properties.sixelMaxWidth = limit->first;
      properties.sixelMaxHeight = limit->second;
    }
  }
  return properties;
}

TerminalReplies TerminalSession::Ask(std::string_view query, bool cursorPosition) {
  TerminalReplies replies(cursorPosition);
  const auto answered = [&] {
    return cursorPosition ? replies.cursorPosition.has_value() : replies.deviceAttributes;
  };
  Write(query);
  const auto deadline = std::chrono::steady_clock::now() + kReplyTimeout;
  while (!answered()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd terminal{fd_, POLLIN, 0};
    const int ready = poll(&terminal, 1, static_cast<int>(left.count()) + 1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char bytes[256];
    const ssize_t n = read(fd_, bytes, sizeof bytes);
    if (n <= 0) break;
    replies.Add(std::string_view(bytes, static_cast<std::size_t>(n)));
  }
  typeahead_ += replies.TakeInput(true);
  return replies;
}

TerminalProperties TerminalSession::DetectCapabilities() {
  std::string query;
  query += kPaletteQuery;
  query += kFoundModesQuery;
  query += kVersionQuery;
  query += kDeviceAttributesQuery;
  const TerminalReplies replies = Ask(query, false);
  found_.metaSendsEscape = replies.metaSendsEscape;
  found_.altSendsEscape = replies.altSendsEscape;
  found_.background = replies.background;
  bool kittyGraphics = false;
  if (!InMultiplexer(replies.version)) {
    kittyGraphics =
        Ask(std::string(kKittyGraphicsQuery) + std::string(kDeviceAttributesQuery), false)
            .kittyGraphics;
  }
  TerminalProperties detected;
  detected.paletteChanges = replies.paletteColour;
  detected.picture = ChoosePictureProtocol(kittyGraphics, replies.sixel);
  return detected;
}

std::string TerminalSession::TypedInput(std::string_view received) {
  TerminalReplies replies(cursorReportOutstanding_);
  replies.Add(received);
  if (replies.cursorPosition) cursorReportOutstanding_ = false;  // a late answer
  std::string typed;
  typed.swap(typeahead_);
  typed += replies.TakeInput(true);
  return typed;
}

bool TerminalSession::ShowsScreen() const {
  return state_ == State::OnNormalScreen ||
         (state_ == State::Held && TerminalFitsScreen(renderer_.Terminal()));
}

void TerminalSession::Flush() {
  if (state_ == State::OnNormalScreen) {
    // The next pass begins with a mode of its own, on the alternate screen.
    if (display_.modeSets == modeSetsOnNormalScreen_) {
      Write(renderer_.Render(display_));
      return;
    }
    Enter();
  }
  if (state_ != State::Held) return;
  if (rendered_ && rendered_->Shows(display_)) return;
  AskForModeRows();
  if (!TerminalFitsScreen(renderer_.Terminal())) {
    if (!noticeShown_) {
      Write(renderer_.TooSmallNotice() + WayOutHint(renderer_.Terminal()));
      noticeShown_ = true;
    }
    return;
  }
  noticeShown_ = false;
  Write(renderer_.Render(display_));
  rendered_.emplace(display_);
}

void TerminalSession::Resized() {
  if (state_ != State::Held) return;
  rendered_.reset();
  renderer_.SetTerminal(Measure(renderer_.Terminal()));
  noticeShown_ = false;
}

// A 50-row mode asks the terminal for 50 rows (xterm's window operation);
// terminals that do not resize show the renderer's viewport instead. Back in
// 25 rows the size from before is asked for again.
void TerminalSession::AskForModeRows() {
  const int rows = display_.text.rows;
  if (rows == modeRows_) return;
  modeRows_ = rows;
  const TerminalProperties& terminal = renderer_.Terminal();
  if (rows > terminal.rows && askedFromRows_ == 0) {
    askedFromRows_ = terminal.rows;
    askedFromColumns_ = terminal.columns;
    Write(ResizeRequest(rows, std::max(terminal.columns, kScreenColumns)));
  } else if (rows < kMaxScreenRows && askedFromRows_ != 0) {
    Write(ResizeRequest(askedFromRows_, askedFromColumns_));
    askedFromRows_ = 0;
  }
  ArmSignals();
}

// The display's rows up to the cursor's row as lines of the normal screen,
// so that its last words stay visible. A blank cursor row with the cursor at
// its start is left for what comes next (the shell's prompt, a child's
// output). With `placeCursor` the terminal's cursor goes to the display's.
std::string TerminalSession::ScreenForNormalScreen(bool placeCursor) const {
  const Cursor& cursor = display_.cursor;
  int lastRow = std::clamp(cursor.row, 1, display_.text.rows);
  const bool leaveCursorRow = cursor.column == 1 && RowIsBlank(display_, lastRow);
  if (leaveCursorRow) --lastRow;
  std::string bytes = renderer_.RenderRowsAsLines(display_, lastRow);
  if (placeCursor && !leaveCursorRow) {
    bytes += "\x1b[A\x1b[" + std::to_string(cursor.column) + "G";
  }
  return bytes;
}

std::string TerminalSession::SignalRestoreBytes() const {
  std::string bytes = ResetModes(found_);
  if (askedFromRows_ != 0) bytes += ResizeRequest(askedFromRows_, askedFromColumns_);
  if (state_ == State::Held) bytes += kLeaveScreen;
  return bytes;
}

void TerminalSession::ArmSignals() {
  terminal_signals::ArmRestore(fd_, cooked_, SignalRestoreBytes());
}

// On the alternate screen the program gets a cleared normal screen with the
// Mapper's rows up to its cursor; a program started again from the normal
// screen continues where the last one ended.
void TerminalSession::Release() {
  if (state_ == State::Released || state_ == State::Restored) return;
  terminal_signals::DisarmRestore();
  std::string bytes;
  if (state_ == State::Held) {
    bytes += renderer_.RestoreTerminal();
    bytes += ResetModes(found_);
    bytes += kLeaveScreen;
    bytes += kClearNormalScreen;
    bytes += ScreenForNormalScreen(true);
  } else {
    bytes += renderer_.Render(display_);
    bytes += renderer_.RestoreTerminal();
    bytes += ResetModes(found_);
    bytes += CursorPosition(display_.cursor.row, display_.cursor.column);
  }
  bytes += kShowCursor;
  Write(bytes);
  tcsetattr(fd_, TCSANOW, &cooked_);
  state_ = State::Released;
}

// The program's output stays: the Mapper goes on below it on the normal
// screen, from where the program left the cursor, until the next pass.
void TerminalSession::Reacquire() {
  if (state_ != State::Released) return;
  tcsetattr(fd_, TCSANOW, &raw_);
  Write(ResetModes(found_) + std::string(kMetaSendsEscape));
  const TerminalReplies replies = Ask(kCursorQuery, true);
  cursorReportOutstanding_ = !replies.cursorPosition;
  renderer_.SetTerminal(Measure(renderer_.Terminal()));
  if (replies.cursorPosition) {
    const int rows = display_.text.rows;
    int row = std::max(replies.cursorPosition->first, 1);
    if (row > rows) {
      // Below the display's rows: the output moves up into the scroll-back
      // until the cursor stands on the display's last row.
      Write(CursorPosition(renderer_.Terminal().rows, 1) +
            std::string(static_cast<std::size_t>(row - rows), '\n'));
      row = rows;
    }
    display_.cursor.row = row;
    display_.cursor.column = std::clamp(replies.cursorPosition->second, 1, kScreenColumns);
  }
  renderer_.ContinueOnNormalScreen(display_);
  modeSetsOnNormalScreen_ = display_.modeSets;
  noticeShown_ = false;
  state_ = State::OnNormalScreen;
  ArmSignals();
  Flush();
}

void TerminalSession::Restore() {
  if (state_ == State::Restored) return;
  terminal_signals::DisarmRestore();
  if (state_ == State::Held) {
    std::string bytes = renderer_.RestoreTerminal();
    bytes += ResetModes(found_);
    if (askedFromRows_ != 0) bytes += ResizeRequest(askedFromRows_, askedFromColumns_);
    bytes += kLeaveScreen;
    bytes += ScreenForNormalScreen(false);
    bytes += kShowCursor;
    Write(bytes);
  } else if (state_ == State::OnNormalScreen) {
    Write(LastWordsOnNormalScreen() + ResetModes(found_));
  }
  tcsetattr(fd_, TCSANOW, &cooked_);
  state_ = State::Restored;
}

// The last changes on the normal screen and the cursor where the display's
// is, at the start of a line. Once the display's cursor reached its last row,
// the display may have scrolled where the terminal did not: the terminal
// then only goes on to a new line.
std::string TerminalSession::LastWordsOnNormalScreen() {
  const Cursor& cursor = display_.cursor;
  if (cursor.row >= display_.text.rows) return "\x1b[0m\r\n";
  std::string bytes = renderer_.Render(display_);
  bytes += "\x1b[0m" + CursorPosition(cursor.row, cursor.column);
  if (cursor.column != 1) bytes += "\r\n";
  return bytes;
}

}  // namespace gk
