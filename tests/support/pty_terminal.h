#pragma once

#include <sys/types.h>
#include <sys/wait.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <vterm.h>

#include "platform/host/terminal/terminal_colours.h"
#include "platform/virtual/temporary_directory.h"

namespace gk::test {

using namespace std::chrono_literals;

// A real terminal for a program under test: a pseudo-terminal whose output
// a libvterm terminal model decodes. It answers the program's queries as a
// terminal does (device attributes, cursor position), keeps every byte the
// program wrote, and can be resized. Every wait has a time limit; the
// program is killed when the terminal goes away.
class PtyTerminal {
 public:
  struct Options {
    int columns = 80;
    int rows = 25;
    // Honour CSI 8;rows;columns t by resizing, as xterm may; tmux and most
    // emulators ignore it.
    bool honourResizeRequests = false;
    // Answer palette queries (OSC 4 ; n ; ?) and take palette changes, as
    // xterm does; libvterm alone ignores both.
    bool paletteChanges = false;
    // Environment (NAME=value), before TERM, COLORTERM, PATH and HOME.
    std::vector<std::string> environment;
    // Where the program starts; empty: where the test runs.
    std::string workingDirectory;
    // The user the program runs as (needs root), with that user's home and
    // the terminal made theirs as a login does; empty: the test's own user.
    std::string user;
  };

  PtyTerminal(const std::string& program, const std::vector<std::string>& arguments,
              const Options& options);
  ~PtyTerminal();
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  // Types bytes as the terminal's keyboard sends them.
  void Type(std::string_view bytes);
  // Reads the program's output until the condition holds; false on timeout.
  bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit = 10s);
  bool WaitForText(std::u32string_view text, std::chrono::milliseconds limit = 10s);
  // Reads whatever output comes within the time.
  void Settle(std::chrono::milliseconds time = 200ms);
  // The program's exit status (as waitpid reports it) once it has ended.
  std::optional<int> WaitForExit(std::chrono::milliseconds limit = 10s);
  void Resize(int columns, int rows);
  // Closes the terminal, as closing its window does.
  void HangUp();

  std::u32string RowText(int row) const;  // 1-based; erased cells as blanks
  std::u32string ScreenText() const;      // all rows, joined by '\n'
  bool Shows(std::u32string_view text) const;
  bool RowShows(int row, std::u32string_view text) const;  // 1-based
  char32_t Glyph(int column, int row) const;
  Rgb Foreground(int column, int row) const;
  Rgb Background(int column, int row) const;
  // The palette entry a cell's colour names, -1 for a direct colour.
  int BackgroundIndex(int column, int row) const;
  bool Blinks(int column, int row) const;
  int CursorColumn() const;  // 1-based
  int CursorRow() const;
  bool CursorVisible() const { return cursorVisible_; }
  bool AlternateScreen() const { return alternateScreen_; }
  int Columns() const { return columns_; }
  int Rows() const { return rows_; }

  const std::string& Output() const { return output_; }
  // The line discipline's modes as the program left them.
  termios Modes() const;
  pid_t Pid() const { return pid_; }

 private:
  bool Pump(std::chrono::milliseconds limit);
  static void Answer(const char* bytes, std::size_t length, void* self);
  static int OnProperty(VTermProp property, VTermValue* value, void* self);
  static int OnUnrecognisedOsc(const char* command, std::size_t length, void* self);
  static int OnUnrecognisedCsi(const char* leader, const long arguments[], int count,
                               const char* intermediates, char command, void* self);

  int master_ = -1;
  pid_t pid_ = -1;
  std::optional<int> status_;
  bool hungUp_ = false;
  int columns_;
  int rows_;
  bool honourResize_;
  bool paletteChanges_;
  std::optional<std::pair<int, int>> requestedSize_;  // columns, rows
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  bool cursorVisible_ = true;
  bool alternateScreen_ = false;
  std::string output_;
};

// A directory of its own with a copy of a program, removed at the end.
class ProgramCopy {
 public:
  explicit ProgramCopy(const std::string& program);
  const std::string& Path() const { return path_; }
  std::string Directory() const { return directory_.Path().string(); }

 private:
  TemporaryDirectory directory_;
  std::string path_;
};

std::u32string U32(std::string_view utf8);
// The text as UTF-8, for messages.
std::string U8(std::u32string_view text);

// The exit code of a status as waitpid reports it; 128 + the signal after one.
inline int ExitCode(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Presses the key again and again until the program ends, for up to ten
// seconds, and gives its exit code: a screen drops the keys that come
// before it is ready for them.
std::optional<int> PressUntilExit(PtyTerminal& terminal, std::string_view key);

// The bytes xterm's keyboard sends for keys that are no plain character.
namespace keys {
inline constexpr std::string_view kEnter = "\r";
inline constexpr std::string_view kEscape = "\x1b";
inline constexpr std::string_view kTab = "\t";
inline constexpr std::string_view kUp = "\x1b[A";
inline constexpr std::string_view kDown = "\x1b[B";
inline constexpr std::string_view kDelete = "\x1b[3~";
inline constexpr std::string_view kF1 = "\x1bOP";
inline constexpr std::string_view kF12 = "\x1b[24~";
}  // namespace keys

}  // namespace gk::test
