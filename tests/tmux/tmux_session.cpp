/*
 * Runs programs under a private tmux server and turns the pane's text into cells that tests can
 * inspect. RunProgram starts a tmux command as a child process and collects its output; Tmux puts
 * the session's socket name in front, and the other session methods go through it. Capture hands
 * the coloured text to ParseCapture, while WaitFor and WaitForExit poll until a condition holds or
 * the time is up. The constructor must have created the session named mapper before keys, captures
 * or queries find their target.
 */
#include "tests/tmux/tmux_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <thread>

extern char** environ;

namespace gk::pty {

namespace {

constexpr auto kCommandTimeout = std::chrono::seconds(10);

// Runs a program (no shell) and returns what it wrote to its standard
// output; a program that outlives the time limit is killed.
std::string RunProgram(const std::vector<std::string>& argv, bool* succeeded = nullptr) {
  // Stays false on every early return, so success means a normal exit with status 0.
  if (succeeded) *succeeded = false;
  int out[2];
  // Both ends close on exec. The child keeps just the copy on standard output, since a dup2 copy
  // does not inherit the flag.
  if (pipe2(out, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  // posix_spawnp needs a null-terminated array; the pointers borrow the strings of argv, which
  // outlive the call.
  args.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent has to drop its write end: while it stayed open, read would never report the end of
  // the output.
  close(out[1]);
  std::string output;
  if (spawned != 0) {
    close(out[0]);
    return output;
  }
  const auto deadline = std::chrono::steady_clock::now() + kCommandTimeout;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // A remainder under one millisecond is cut to 0 and ends the wait. A negative value never
    // reaches poll, where it would mean waiting without limit.
    if (left.count() <= 0) {
      kill(pid, SIGKILL);
      break;
    }
    pollfd p{out[0], POLLIN, 0};
    // A timeout or an interrupted poll goes back to the top, where the time left is worked out
    // again.
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[4096];
    const ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;
    output.append(buffer, static_cast<std::size_t>(n));
  }
  close(out[0]);
  int status = 0;
  // Collects the child in either case. After SIGKILL the status is no normal exit, so succeeded
  // stays false.
  waitpid(pid, &status, 0);
  if (succeeded) *succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return output;
}

// The process id separates test programs running side by side, the counter separates sessions
// within one: process 1234 starts with gkmenu-1234-0.
std::string UniqueSocketName() {
  static std::atomic<int> counter{0};
  return "gkmenu-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
}

// Needs i inside the text and moves it past the character. E2 94 80 has two extra bytes: 0x02,
// then 0x94, then 0x2500. A sequence cut off by the end of the text keeps the bits read so far.
void DecodeUtf8(const std::string& text, std::size_t& i, char32_t& character) {
  const auto byte = static_cast<unsigned char>(text[i]);
  int extra = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
  character = extra == 3 ? byte & 0x07 : extra == 2 ? byte & 0x0F : extra == 1 ? byte & 0x1F : byte;
  ++i;
  while (extra-- > 0 && i < text.size()) {
    character = (character << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
  }
}

// The SGR parameters of one sequence change the current colours.
void ApplySgr(const std::vector<int>& p, TerminalCell& pen) {
  for (std::size_t k = 0; k < p.size(); ++k) {
    const int v = p[k];
    if (v == 0) {
      pen.foreground.reset();
      pen.background.reset();
    } else if ((v == 38 || v == 48) && k + 4 < p.size() && p[k + 1] == 2) {
      // 38;2;255;128;0 gives the foreground 0xFF8000.
      const auto rgb = static_cast<std::uint32_t>((p[k + 2] << 16) | (p[k + 3] << 8) | p[k + 4]);
      (v == 38 ? pen.foreground : pen.background) = rgb;
      // Steps over the mode and the three components; otherwise a component of 0 would be taken
      // for a reset.
      k += 4;
    } else if ((v == 38 || v == 48) && k + 2 < p.size() && p[k + 1] == 5) {
      k += 2;  // indexed colours are not looked at
    } else if (v == 39) {
      pen.foreground.reset();
    } else if (v == 49) {
      pen.background.reset();
    }
  }
}

}  // namespace

TerminalCell TerminalScreen::At(int column, int row) const {
  if (row < 1 || row > static_cast<int>(rows.size())) return {};
  // Positions count from 1, so At(1, 1) is rows[0][0]. Rows differ in length, so the column is
  // checked against its own row.
  const auto& line = rows[static_cast<std::size_t>(row - 1)];
  if (column < 1 || column > static_cast<int>(line.size())) return {};
  return line[static_cast<std::size_t>(column - 1)];
}

std::string TerminalScreen::Row(int row) const {
  std::string text;
  // At supplies blanks beyond the stored text. The result has 80 characters but can have more
  // bytes, so a byte offset equals a column only in plain ASCII rows.
  for (int column = 1; column <= 80; ++column) {
    const char32_t c = At(column, row).character;
    if (c < 0x80) {
      text += static_cast<char>(c);
    } else if (c < 0x800) {
      text += static_cast<char>(0xC0 | (c >> 6));
      text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      text += static_cast<char>(0xE0 | (c >> 12));
      text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      text += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return text;
}

TerminalScreen ParseCapture(const std::string& capture) {
  TerminalScreen screen;
  screen.rows.emplace_back();
  // The pen lives outside the loop: a colour set in one row carries on into the next until a
  // sequence changes it.
  TerminalCell pen;
  for (std::size_t i = 0; i < capture.size();) {
    const char c = capture[i];
    if (c == '\n') {
      screen.rows.emplace_back();
      ++i;
    } else if (c == '\x1b' && i + 1 < capture.size() && capture[i + 1] == '[') {
      std::size_t end = i + 2;
      while (end < capture.size() && !(capture[end] >= 0x40 && capture[end] <= 0x7E)) ++end;
      if (end < capture.size() && capture[end] == 'm') {
        // Starting from one 0 makes a sequence without parameters a reset, and an omitted
        // parameter counts as 0.
        std::vector<int> params{0};
        for (std::size_t k = i + 2; k < end; ++k) {
          if (capture[k] == ';' || capture[k] == ':') {
            params.push_back(0);
          } else if (capture[k] >= '0' && capture[k] <= '9') {
            params.back() = params.back() * 10 + (capture[k] - '0');
          }
        }
        ApplySgr(params, pen);
      }
      // Sequences with another final byte are skipped whole. An unfinished one puts i beyond the
      // text, which ends the loop.
      i = end + 1;
    } else {
      TerminalCell cell = pen;
      DecodeUtf8(capture, i, cell.character);
      screen.rows.back().push_back(cell);
    }
  }
  // The line feed after the last row has opened one row too many; an empty capture ends up with no
  // rows.
  if (screen.rows.back().empty()) screen.rows.pop_back();
  return screen;
}

TmuxSession::TmuxSession(int columns, int rows, const std::filesystem::path& directory,
                         const std::vector<std::string>& argv,
                         const std::vector<std::string>& environment)
    : socket_(UniqueSocketName()) {
  std::vector<std::string> arguments = {"new-session", "-d",
                                        "-s",          "mapper",
                                        "-x",          std::to_string(columns),
                                        "-y",          std::to_string(rows),
                                        "-c",          directory.string()};
  for (const std::string& entry : environment) {
    arguments.push_back("-e");
    arguments.push_back(entry);
  }
  // A command of several words runs without a shell: "env" then the program.
  arguments.push_back("env");
  arguments.insert(arguments.end(), argv.begin(), argv.end());
  // The lone ";" separates two tmux commands in one call. remain-on-exit keeps the pane after the
  // program ends, which ExitStatus relies on; a separate call would give a quick program more time
  // to take its pane away first.
  arguments.insert(arguments.end(), {";", "set-option", "-g", "remain-on-exit", "on"});
  bool ok = false;
  // The empty configuration keeps the user's own tmux settings out of the tests.
  std::vector<std::string> command = {"tmux", "-L", socket_, "-f", "/dev/null"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  RunProgram(command, &ok);
  started_ = ok;
  // Asked while the server runs, because it cannot answer after kill-server. If the answer is
  // empty, the destructor removes nothing.
  std::string path = Tmux({"display-message", "-p", "#{socket_path}"});
  while (!path.empty() && path.back() == '\n') path.pop_back();
  socketPath_ = path;
}

// The server's socket file stays behind unless it is removed.
TmuxSession::~TmuxSession() {
  Tmux({"kill-server"});
  // The error code overload keeps a missing file from throwing out of the destructor.
  std::error_code ignored;
  if (!socketPath_.empty()) std::filesystem::remove(socketPath_, ignored);
}

bool TmuxSession::Available() {
  bool ok = false;
  RunProgram({"tmux", "-V"}, &ok);
  return ok;
}

std::string TmuxSession::Tmux(const std::vector<std::string>& arguments) {
  std::vector<std::string> command = {"tmux", "-L", socket_};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return RunProgram(command);
}

void TmuxSession::SendKeys(const std::vector<std::string>& keys) {
  std::vector<std::string> arguments = {"send-keys", "-t", "mapper"};
  arguments.insert(arguments.end(), keys.begin(), keys.end());
  Tmux(arguments);
}

TerminalScreen TmuxSession::Capture() {
  // The -e option keeps the colour sequences in the text, without which each cell would have
  // default colours.
  return ParseCapture(Tmux({"capture-pane", "-p", "-e", "-t", "mapper"}));
}

std::optional<TerminalScreen> TmuxSession::WaitFor(
    const std::function<bool(const TerminalScreen&)>& condition,
    std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // Captures at least once, even with a timeout of 0; a screen is returned only if the condition
  // held for it.
  do {
    TerminalScreen screen = Capture();
    if (condition(screen)) return screen;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (std::chrono::steady_clock::now() < deadline);
  return std::nullopt;
}

std::string TmuxSession::Format(const std::string& format) {
  std::string out = Tmux({"display-message", "-p", "-t", "mapper", format});
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

int TmuxSession::PanePid() {
  // Empty output turns into 0 here.
  return std::atoi(Format("#{pane_pid}").c_str());
}

std::optional<int> TmuxSession::ExitStatus() {
  const std::string out = Format("#{pane_dead} #{pane_dead_status}");
  // A living program gives a text starting with "0 ", an ended one "1 3" for status 3, which is
  // read from behind the flag. Empty output from a failed call also counts as not ended.
  if (out.rfind("1 ", 0) != 0) return std::nullopt;
  return std::atoi(out.c_str() + 2);
}

std::optional<int> TmuxSession::WaitForExit(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // Asked once before the loop, so a program that has already ended is reported even with a
  // timeout of 0.
  std::optional<int> status = ExitStatus();
  while (!status && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    status = ExitStatus();
  }
  return status;
}

}  // namespace gk::pty
