/*
 * Runs a real program on a pseudo-terminal and plays the terminal's part, so that a test can type
 * keys and read back the screen. The program's output is read from the master side in Pump, which
 * feeds it to libvterm; the waiting methods call Pump until their condition, the program's end or
 * a deadline. The screen therefore changes only while a test waits or settles, and the cell and
 * text getters read whatever libvterm holds at that moment. Replies that libvterm or the callbacks
 * make go back to the program through Type, as typed keys do. Columns and rows count from 1 here
 * and from 0 in libvterm.
 */
#include "tests/support/pty_terminal.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <pwd.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "platform/host/terminal/cp437.h"
#include "tests/support/vt_screen.h"

namespace gk::test {
namespace {

// The pointers lead into the strings' own buffers, so the vector must outlive the result and stay
// unchanged. The null at the end is the terminator execve needs.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

std::u32string U32(std::string_view utf8) {
  std::u32string text;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    const int length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    // The mask strips the length bits of the lead byte. For é (C3 A9) the length is 2 and the mask
    // 0x1F, which leaves 3; the next byte adds six bits: 3 << 6 | 0x29 = 0xE9. A sequence cut off
    // by the end of the text yields the bits read so far.
    char32_t character = length == 1 ? byte : byte & (0x7F >> length);
    for (int k = 1; k < length && i + k < utf8.size(); ++k) {
      character = character << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    text.push_back(character);
    i += static_cast<std::size_t>(length);
  }
  return text;
}

std::string U8(std::u32string_view text) {
  std::string utf8;
  for (const char32_t character : text) AppendUtf8(character, utf8);
  return utf8;
}

// The deadline is checked only between presses, so the last wait may run up to 500 ms past the ten
// seconds.
std::optional<int> PressUntilExit(PtyTerminal& terminal, std::string_view key) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (std::chrono::steady_clock::now() < deadline) {
    terminal.Type(key);
    if (const auto status = terminal.WaitForExit(500ms)) return ExitCode(*status);
  }
  return std::nullopt;
}

PtyTerminal::PtyTerminal(const std::string& program, const std::vector<std::string>& arguments,
                         const Options& options)
    : columns_(options.columns),
      rows_(options.rows),
      honourResize_(options.honourResizeRequests),
      paletteChanges_(options.paletteChanges) {
  vt_ = vterm_new(rows_, columns_);
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, Answer, this);
  screen_ = vterm_obtain_screen(vt_);
  // Static because libvterm keeps the pointer and does not copy the table.
  static const VTermScreenCallbacks callbacks{nullptr, nullptr, nullptr, OnProperty,
                                              nullptr, nullptr, nullptr, nullptr};
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  static const VTermParserCallbacks fallbacks{
      nullptr, nullptr, nullptr, OnUnrecognisedCsi, OnUnrecognisedOsc, nullptr, nullptr};
  vterm_screen_set_unrecognised_fallbacks(screen_, &fallbacks, this);
  // Without an alternate buffer libvterm refuses the switch to the alternate screen, and
  // OnProperty would not hear of it.
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);

  std::vector<std::string> argv{program};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  // The options' settings come first, so that they win over the defaults.
  std::vector<std::string> environment = options.environment;
  for (std::string setting : {"TERM=xterm-256color", "COLORTERM=truecolor", "PATH=/usr/bin:/bin"}) {
    environment.push_back(setting);
  }
  // Looked up before the fork: the child may only make plain system calls.
  const passwd* account = options.user.empty() ? nullptr : getpwnam(options.user.c_str());
  if (!options.user.empty() && !account) throw std::runtime_error("no user " + options.user);
  // The zeros are never applied: the child changes its user only when there is an account.
  const uid_t uid = account ? account->pw_uid : 0;
  const gid_t gid = account ? account->pw_gid : 0;
  // Another user's program gets that user's home, as runuser gives it.
  if (account) {
    environment.push_back(std::string("HOME=") + account->pw_dir);
  } else if (const char* home = std::getenv("HOME")) {
    environment.push_back(std::string("HOME=") + home);
  }
  // Built after the last push_back, which could move the strings, and before the fork, because the
  // child must not allocate memory.
  std::vector<char*> argvPointers = Pointers(argv);
  std::vector<char*> environmentPointers = Pointers(environment);

  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns_);
  size.ws_row = static_cast<unsigned short>(rows_);
  pid_ = forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ < 0) throw std::runtime_error(std::string("forkpty: ") + std::strerror(errno));
  if (pid_ == 0) {
    if (!options.workingDirectory.empty() && chdir(options.workingDirectory.c_str()) != 0)
      _exit(126);
    // The order matters: the terminal's owner and the groups can be changed only while the process
    // still has its privileges, so setuid comes last. Owning the terminal lets the new user open
    // it again by name.
    if (account && (fchown(STDIN_FILENO, uid, gid) != 0 || setgroups(1, &gid) != 0 ||
                    setgid(gid) != 0 || setuid(uid) != 0))
      _exit(126);
    execve(argvPointers[0], argvPointers.data(), environmentPointers.data());
    _exit(127);
  }
  // Reads and writes must return at once when the terminal has no data or no room; Type and Pump
  // do their waiting in poll.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtyTerminal::~PtyTerminal() {
  // Once status_ is set the child has been reaped and its process id may belong to another
  // process, so it must not be signalled.
  if (!status_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
  vterm_free(vt_);
}

void PtyTerminal::Answer(const char* bytes, std::size_t length, void* self) {
  static_cast<PtyTerminal*>(self)->Type(std::string_view(bytes, length));
}

int PtyTerminal::OnProperty(VTermProp property, VTermValue* value, void* self) {
  auto* terminal = static_cast<PtyTerminal*>(self);
  if (property == VTERM_PROP_CURSORVISIBLE) terminal->cursorVisible_ = value->boolean;
  if (property == VTERM_PROP_ALTSCREEN) terminal->alternateScreen_ = value->boolean;
  return 1;
}

int PtyTerminal::OnUnrecognisedOsc(const char* command, std::size_t length, void* self) {
  auto* terminal = static_cast<PtyTerminal*>(self);
  // Returning 0 leaves the sequence unhandled, so the program gets no answer to its colour query.
  if (!terminal->paletteChanges_) return 0;
  std::string_view text(command, length);

  if (text == "4;0;?") {
    terminal->Type("\x1b]4;0;rgb:0000/0000/0000\x1b\\");
    return 1;
  }
  if (!text.starts_with("4;")) return 0;
  // The entries up to a malformed one take effect.
  SetPaletteColours(vterm_obtain_state(terminal->vt_), text.substr(2));
  return 1;
}

int PtyTerminal::OnUnrecognisedCsi(const char*, const long arguments[], int count, const char*,
                                   char command, void* self) {
  auto* terminal = static_cast<PtyTerminal*>(self);
  if (command == 't' && count == 3 && arguments[0] == 8 && terminal->honourResize_) {
    // The request carries rows before columns: "8;50;80t" is stored as {80, 50}. It is only noted
    // here, since libvterm is still parsing; Pump resizes after the parser has returned.
    terminal->requestedSize_ = {static_cast<int>(arguments[2]), static_cast<int>(arguments[1])};
  }
  return 1;
}

// A write may take only part of the bytes, so the rest is tried again, after a poll of up to 100
// ms when the terminal has no room. Other errors drop the rest, as after HangUp, when master_ is
// -1.
void PtyTerminal::Type(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
      pollfd writable{master_, POLLOUT, 0};
      poll(&writable, 1, 100);
      continue;
    }
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Does at most one read of up to 4096 bytes. False means either that nothing came in time or that
// the terminal hung up; callers tell the two apart by hungUp_.
bool PtyTerminal::Pump(std::chrono::milliseconds limit) {
  if (master_ < 0) return false;
  pollfd readable{master_, POLLIN, 0};
  if (poll(&readable, 1, static_cast<int>(limit.count())) <= 0) return false;
  char bytes[4096];
  const ssize_t n = read(master_, bytes, sizeof bytes);
  if (n <= 0) {
    // EIO: the program and everything it started have closed the terminal.
    if (n == 0 || errno != EAGAIN) hungUp_ = true;
    return false;
  }
  output_.append(bytes, static_cast<std::size_t>(n));
  vterm_input_write(vt_, bytes, static_cast<std::size_t>(n));
  if (requestedSize_) {
    Resize(requestedSize_->first, requestedSize_->second);
    requestedSize_.reset();
  }
  return true;
}

// The condition is tested before the first read, so something already on the screen succeeds even
// with no time left. It is tested again after each read, which can be in the middle of a frame;
// Settle reads the rest.
bool PtyTerminal::WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    Pump(std::min(left, std::chrono::milliseconds(50)));
    // No more output can come, so this last look decides.
    if (hungUp_) return condition();
  }
  return true;
}

bool PtyTerminal::WaitForText(std::u32string_view text, std::chrono::milliseconds limit) {
  return WaitFor([&] { return Shows(text); }, limit);
}

// Reads for the whole time, even when the program falls silent; only a hang-up ends it early.
void PtyTerminal::Settle(std::chrono::milliseconds time) {
  const auto deadline = std::chrono::steady_clock::now() + time;
  while (!hungUp_ && std::chrono::steady_clock::now() < deadline) {
    Pump(std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                               std::chrono::steady_clock::now()));
  }
}

// Returns the raw wait status, not the exit code. It is kept in status_, because a child can be
// reaped only once, and later calls return it again.
std::optional<int> PtyTerminal::WaitForExit(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!status_) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      status_ = status;
      break;
    }
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    if (hungUp_) {
      // Pump returns at once after a hang-up, so this short sleep keeps the loop from spinning.
      poll(nullptr, 0, 5);
    } else {
      // Reading on is necessary: a program blocked on a full terminal could not end.
      Pump(10ms);
    }
  }
  // Takes in the output left behind at the end, so that the last screen is complete. Ten silent
  // milliseconds suffice, as a background process may hold the terminal open.
  while (!hungUp_ && Pump(10ms)) {
  }
  return status_;
}

void PtyTerminal::Resize(int columns, int rows) {
  columns_ = columns;
  rows_ = rows;
  vterm_set_size(vt_, rows, columns);
  winsize size{};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  // The kernel tells the program's foreground process group of the new size with SIGWINCH.
  // libvterm already has that size when the redrawn output arrives.
  ioctl(master_, TIOCSWINSZ, &size);
}

// Closing the master makes the kernel hang up the program's terminal. The -1 stops later reads and
// a second close, while the last screen can still be read.
void PtyTerminal::HangUp() {
  close(master_);
  master_ = -1;
  hungUp_ = true;
}

std::u32string PtyTerminal::RowText(int row) const {
  std::u32string text;
  for (int column = 1; column <= columns_; ++column) {
    const char32_t glyph = Glyph(column, row);
    // A cell never written holds 0; as a space it keeps one character per column, so text with
    // gaps can be found.
    text.push_back(glyph == 0 ? U' ' : glyph);
  }
  return text;
}

std::u32string PtyTerminal::ScreenText() const {
  std::u32string text;
  for (int row = 1; row <= rows_; ++row) {
    if (row > 1) text.push_back(U'\n');
    text += RowText(row);
  }
  return text;
}

// Rows are joined by line breaks, so a text that wraps onto the next row is not found unless it
// contains the break.
bool PtyTerminal::Shows(std::u32string_view text) const {
  return ScreenText().find(text) != std::u32string::npos;
}

bool PtyTerminal::RowShows(int row, std::u32string_view text) const {
  return RowText(row).find(text) != std::u32string::npos;
}

char32_t PtyTerminal::Glyph(int column, int row) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  // Only the first code point of the cell; combining marks after it are left out.
  return cell.chars[0];
}

Rgb PtyTerminal::Foreground(int column, int row) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  // An indexed colour is looked up in the current palette, so the result follows palette changes.
  vterm_screen_convert_color_to_rgb(screen_, &cell.fg);
  return {cell.fg.rgb.red, cell.fg.rgb.green, cell.fg.rgb.blue};
}

Rgb PtyTerminal::Background(int column, int row) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  vterm_screen_convert_color_to_rgb(screen_, &cell.bg);
  return {cell.bg.rgb.red, cell.bg.rgb.green, cell.bg.rgb.blue};
}

int PtyTerminal::BackgroundIndex(int column, int row) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  // -1 stands for a background that is not stored as a palette index, such as a direct RGB colour.
  return VTERM_COLOR_IS_INDEXED(&cell.bg) ? cell.bg.indexed.idx : -1;
}

bool PtyTerminal::Blinks(int column, int row) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  return cell.attrs.blink;
}

int PtyTerminal::CursorColumn() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &position);
  return position.col + 1;
}

int PtyTerminal::CursorRow() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &position);
  return position.row + 1;
}

termios PtyTerminal::Modes() const {
  termios modes{};
  // On Linux the master reports the line settings that the program made on its side, such as raw
  // mode or echo.
  tcgetattr(master_, &modes);
  return modes;
}

// path_ is built from directory_, so directory_ has to be declared first in the class. The copy
// keeps the program's file name.
ProgramCopy::ProgramCopy(const std::string& program)
    : path_((directory_.Path() / std::filesystem::path(program).filename()).string()) {
  std::filesystem::copy_file(program, path_);
}

}  // namespace gk::test
