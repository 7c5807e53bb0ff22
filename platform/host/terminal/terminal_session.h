// The terminal the Mapper runs in: raw mode, alternate screen, queries, hand-over.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include <termios.h>

#include "platform/display.h"
#include "platform/host/terminal/screen_renderer.h"
#include "platform/host/terminal/terminal_modes.h"
#include "platform/host/terminal/terminal_replies.h"
#include "platform/host/terminal_control.h"

namespace gk {

// The terminal the Mapper runs in: raw input, the alternate screen with
// autowrap off, and the display model drawn on it. Everything the terminal
// receives goes through here.
class TerminalSession : public TerminalControl {
 public:
  // Takes the controlling terminal (/dev/tty, or standard input when that is
  // a terminal). Throws std::runtime_error when there is none.
  explicit TerminalSession(Display& display);
  ~TerminalSession() override;
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  void Release() override;
  void Reacquire() override;
  void Restore() override;
  int Fd() const override { return fd_; }

  // Brings the terminal up to date with the display: the changed cells, or
  // the notice that the terminal is too small.
  void Flush();
  // Measures the terminal again after a resize.
  void Resized();
  // The terminal shows the screen (it is held and large enough); otherwise
  // typed keys have nothing to act on.
  bool ShowsScreen() const;
  // The typed part of what the terminal sent: its answers to queries are
  // taken out. Keys typed while the session waited for an answer come first.
  std::string TypedInput(std::string_view received);

  // The mouse wheel scrolls the window of a 50-row mode in a shorter
  // terminal; the next key brings the window back to the cursor.
  void ScrollViewport(int rows) {
    renderer_.ScrollViewport(rows);
    rendered_.reset();
  }
  void FollowCursorAgain() {
    renderer_.FollowCursorAgain();
    rendered_.reset();
  }

 private:
  // Held: the alternate screen shows the display. Released: a started
  // program has the terminal. OnNormalScreen: after the program, the
  // display's changes go to the normal screen below its output.
  enum class State { Held, Released, OnNormalScreen, Restored };

  // What the display held when it was last rendered, so that a wait that
  // wakes with none of it changed renders nothing. Whatever else changes
  // what the terminal shows (a resize, a repaint, the viewport) drops it.
  struct RenderedDisplay {
    VideoMode mode;
    TextMemory text;
    Cursor cursor;
    std::array<std::uint8_t, 768> dac;
    std::uint64_t framebufferChanges;
    std::array<GlyphOverride, 256> glyphs;

    explicit RenderedDisplay(const Display& display);
    bool Shows(const Display& display) const;
  };

  void Enter();
  // The alternate screen holds the display: the modes of the run set, the
  // next Flush repaints everything.
  void Hold();
  std::string LastWordsOnNormalScreen();
  void Write(std::string_view bytes);
  // The terminal's size now, with what was detected of it (palette changes,
  // picture protocol) kept. The pixel size is asked for where TIOCGWINSZ
  // has none and a picture protocol needs it; a sixel terminal's limit is
  // asked for each time, as xterm's follows the window's size.
  TerminalProperties Measure(const TerminalProperties& detected);
  // Sends a query and reads the terminal's input until the answer is there
  // or the terminal has had long enough; typed keys read meanwhile are kept.
  TerminalReplies Ask(std::string_view query, bool cursorPosition);
  // Palette changes and the picture protocol, and the modes found, from the
  // terminal's answers.
  TerminalProperties DetectCapabilities();
  void AskForModeRows();
  std::string ScreenForNormalScreen(bool placeCursor) const;
  std::string SignalRestoreBytes() const;
  void ArmSignals();

  Display& display_;
  int fd_;
  bool ownsFd_;  // opened here, not standard input
  termios cooked_{};
  termios raw_{};
  State state_ = State::Held;
  ScreenRenderer renderer_;
  bool noticeShown_ = false;
  std::optional<RenderedDisplay> rendered_;
  std::string typeahead_;
  FoundModes found_;
  std::uint64_t modeSetsOnNormalScreen_ = 0;
  bool cursorReportOutstanding_ = false;  // asked, not answered in time
  // The 50-row modes ask the terminal for more rows; the size it had before
  // is asked back when the mode ends.
  int modeRows_ = 25;
  int askedFromRows_ = 0;
  int askedFromColumns_ = 0;
};

}  // namespace gk
