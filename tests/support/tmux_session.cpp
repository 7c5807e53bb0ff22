/*
 * Runs a program in a detached tmux session on a server of its own and reads the screen as tmux
 * captures it. Requests go through Tmux as short-lived client commands: ParseCapture turns a
 * captured pane into coloured cells, and Format asks for the state of the pane. The waiting
 * methods repeat such requests through Poll until an answer comes or time runs out. The program's
 * process id and exit code arrive as pane options set by the recorder, under which the program is
 * started.
 */
#include "tests/support/tmux_session.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "tests/support/recorded_pane_options.h"

namespace gk::pty {

namespace {

// Limits a single tmux command, and also the whole wait in ProgramPid.
constexpr auto kCommandTimeout = std::chrono::seconds(10);
constexpr auto kPollStep = std::chrono::milliseconds(20);

// Asks again and again until there is an answer or the time is up; the
// last answer.
template <typename Ask>
auto Poll(const Ask& ask, std::chrono::milliseconds timeout) -> decltype(ask()) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Asked before the clock is read, so even a timeout of zero gets one try.
    auto answer = ask();
    if (answer || std::chrono::steady_clock::now() >= deadline) return answer;
    std::this_thread::sleep_for(kPollStep);
  }
}

// The process id keeps test programs running side by side apart, the counter the sessions within
// one of them.
std::string UniqueSocketName() {
  static std::atomic<int> counter{0};
  return "gktmux-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
}

// Moves i past the character, by at least one byte, so that the caller's loop ends. E2 94 80 gives
// 2, then 2 << 6 | 14 = 94, then 94 << 6 | 0 = 2500, a horizontal line.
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
      // 38;2;255;128;0 gives FF8000. The four parameters are then skipped, or the final 0 would be
      // taken for a reset.
      const auto rgb = static_cast<std::uint32_t>((p[k + 2] << 16) | (p[k + 3] << 8) | p[k + 4]);
      (v == 38 ? pen.foreground : pen.background) = rgb;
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

// A position outside the capture gives a default cell. Short rows are normal, since tmux leaves
// out blanks at the end of a line.
TerminalCell TerminalScreen::At(int column, int row) const {
  if (row < 1 || row > static_cast<int>(rows.size())) return {};
  const auto& line = rows[static_cast<std::size_t>(row - 1)];
  if (column < 1 || column > static_cast<int>(line.size())) return {};
  return line[static_cast<std::size_t>(column - 1)];
}

// Encodes the cells as UTF-8 again, so that texts can be compared as plain strings. Columns past
// the end of a short row come from At's default cell.
std::string TerminalScreen::Row(int row) const {
  std::string text;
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

std::string TerminalScreen::Text() const {
  std::string text;
  for (int row = 1; row <= static_cast<int>(rows.size()); ++row) text += Row(row) + "\n";
  return text;
}

bool TerminalScreen::Shows(const std::string& text) const {
  for (int row = 1; row <= static_cast<int>(rows.size()); ++row) {
    if (Row(row).find(text) != std::string::npos) return true;
  }
  return false;
}

// The pen carries over from one line to the next; only an SGR sequence changes it. Each character
// takes a copy of the pen as its colours.
TerminalScreen ParseCapture(const std::string& capture) {
  TerminalScreen screen;
  screen.rows.emplace_back();
  TerminalCell pen;
  for (std::size_t i = 0; i < capture.size();) {
    const char c = capture[i];
    if (c == '\n') {
      screen.rows.emplace_back();
      ++i;
    } else if (c == '\x1b' && i + 1 < capture.size() && capture[i + 1] == '[') {
      std::size_t end = i + 2;
      while (end < capture.size() && !(capture[end] >= 0x40 && capture[end] <= 0x7E)) ++end;
      // Other sequences are passed over without effect. One that is cut off leaves end at the
      // capture's size, and the loop stops.
      if (end < capture.size() && capture[end] == 'm') {
        // Starting with one 0 makes ESC [m a reset, and an omitted parameter counts as 0 too.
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
      i = end + 1;
    } else {
      TerminalCell cell = pen;
      DecodeUtf8(capture, i, cell.character);
      screen.rows.back().push_back(cell);
    }
  }
  // The newline after the last line has opened a row that does not exist. An empty capture thus
  // has no rows at all.
  if (screen.rows.back().empty()) screen.rows.pop_back();
  return screen;
}

TmuxSession::TmuxSession(int columns, int rows, const std::filesystem::path& directory,
                         const std::vector<std::string>& argv,
                         const std::vector<std::string>& environment, const std::string& user)
    : socket_(UniqueSocketName()) {
  // Must be set before the first call of Tmux, which puts it in front of the command.
  if (!user.empty()) asUser_ = {"runuser", "-u", user, "--"};
  std::vector<std::string> arguments = {"-f",          "/dev/null",
                                        "new-session", "-d",
                                        "-s",          "mapper",
                                        "-x",          std::to_string(columns),
                                        "-y",          std::to_string(rows),
                                        "-c",          directory.string()};
  // A command of several words runs without a shell: the recorder, "env"
  // with the environment changes (removals first), then the program.
  arguments.insert(arguments.end(), {GK_EXIT_CODE_RECORDER, "env"});
  // An entry without '=' names a variable to remove. env accepts its options only before the first
  // assignment, hence two passes.
  for (const std::string& entry : environment) {
    if (entry.find('=') == std::string::npos) arguments.insert(arguments.end(), {"-u", entry});
  }
  for (const std::string& entry : environment) {
    if (entry.find('=') != std::string::npos) arguments.push_back(entry);
  }
  arguments.insert(arguments.end(), argv.begin(), argv.end());
  // The lone ";" starts a second tmux command in the same call. With remain-on-exit the pane
  // outlives the program, so its last screen and exit code can still be read.
  arguments.insert(arguments.end(), {";", "set-option", "-g", "remain-on-exit", "on"});
  started_ = Tmux(arguments).exitCode == 0;
  // Asked while the server runs, because the destructor needs the path after the server has gone.
  std::string path = Tmux({"display-message", "-p", "#{socket_path}"}).output;
  while (!path.empty() && path.back() == '\n') path.pop_back();
  socketPath_ = path;
}

// The server's socket file stays behind unless it is removed.
TmuxSession::~TmuxSession() {
  Tmux({"kill-server"});
  // With an error code the removal does not throw out of the destructor when the file is already
  // gone.
  std::error_code ignored;
  if (!socketPath_.empty()) std::filesystem::remove(socketPath_, ignored);
}

// A missing tmux also gives false, since RunCommand reports -1 for a program that did not start.
bool TmuxSession::Available() {
  return testing::RunCommand({"tmux", "-V"}, kCommandTimeout).exitCode == 0;
}

// The same user and socket name are needed each time, as tmux looks for its sockets in a directory
// per user.
testing::CommandResult TmuxSession::Tmux(const std::vector<std::string>& arguments) {
  std::vector<std::string> command = asUser_;
  command.insert(command.end(), {"tmux", "-L", socket_});
  command.insert(command.end(), arguments.begin(), arguments.end());
  return testing::RunCommand(command, kCommandTimeout);
}

// tmux looks each element up as a key name, such as "Enter", and types it as characters if it is
// none.
void TmuxSession::SendKeys(const std::vector<std::string>& keys) {
  std::vector<std::string> arguments = {"send-keys", "-t", "mapper"};
  arguments.insert(arguments.end(), keys.begin(), keys.end());
  Tmux(arguments);
}

TerminalScreen TmuxSession::Capture() {
  // -e keeps the colour sequences, without which ParseCapture would see only default colours.
  return ParseCapture(Tmux({"capture-pane", "-p", "-e", "-t", "mapper"}).output);
}

std::optional<TerminalScreen> TmuxSession::WaitFor(
    const std::function<bool(const TerminalScreen&)>& condition,
    std::chrono::milliseconds timeout) {
  return Poll(
      [&]() -> std::optional<TerminalScreen> {
        TerminalScreen screen = Capture();
        // Returns the very capture that met the condition; a new one might already differ.
        if (condition(screen)) return screen;
        return std::nullopt;
      },
      timeout);
}

std::optional<TerminalScreen> TmuxSession::WaitForText(const std::string& text,
                                                       std::chrono::milliseconds timeout) {
  return WaitFor([&](const TerminalScreen& screen) { return screen.Shows(text); }, timeout);
}

// A text that has not appeared yet also counts as gone, so wait for it first where that matters.
std::optional<TerminalScreen> TmuxSession::WaitUntilGone(const std::string& text,
                                                         std::chrono::milliseconds timeout) {
  return WaitFor([&](const TerminalScreen& screen) { return !screen.Shows(text); }, timeout);
}

std::string TmuxSession::Format(const std::string& format) {
  std::string out = Tmux({"display-message", "-p", "-t", "mapper", format}).output;
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// The recorder tells it just after the program has started.
int TmuxSession::ProgramPid() {
  // tmux expands an option that is not set to nothing, which is why an empty answer means asking
  // again. The result is 0 if no id came in time.
  const std::string format = std::string("#{") + kProgramPidOption + "}";
  const auto pid = Poll(
      [&]() -> std::optional<int> {
        const std::string text = Format(format);
        if (text.empty()) return std::nullopt;
        return std::atoi(text.c_str());
      },
      kCommandTimeout);
  return pid.value_or(0);
}

// The pane is dead once tmux has read all the program wrote; the recorder
// has told the exit code before.
std::optional<int> TmuxSession::ExitStatus() {
  // "1 3" is a dead pane with exit code 3, "0 " a running program. "1 " alone, a dead pane without
  // a recorded code, gives no status.
  const std::string out = Format(std::string("#{pane_dead} #{") + kExitCodeOption + "}");
  if (out.rfind("1 ", 0) != 0 || out.size() == 2) return std::nullopt;
  return std::atoi(out.c_str() + 2);
}

std::optional<int> TmuxSession::WaitForExit(std::chrono::milliseconds timeout) {
  // Poll tests whether the optional holds a value, so exit code 0 ends the wait like any other.
  return Poll([this] { return ExitStatus(); }, timeout);
}

}  // namespace gk::pty
