#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace gk::pty {

// One cell of a terminal screen as tmux holds it.
struct TerminalCell {
  char32_t character = U' ';
  // 24-bit colours; unset where the terminal's default colour shows.
  std::optional<std::uint32_t> foreground;  // 0xRRGGBB
  std::optional<std::uint32_t> background;
};

struct TerminalScreen {
  std::vector<std::vector<TerminalCell>> rows;  // rows[0] is row 1
  // The cell at a 1-based position (a blank default cell beyond the text).
  TerminalCell At(int column, int row) const;
  // The characters of a row as UTF-8, trailing blanks kept, 80 cells.
  std::string Row(int row) const;
};

// A program run in a pseudo-terminal by a tmux server of its own (a unique
// socket), so that tests see the screen exactly as a terminal shows it.
// Every tmux call has a time limit; the server ends with the session.
class TmuxSession {
 public:
  // Runs argv (no shell) in a detached session of the given size, in the
  // directory, with the extra environment entries ("NAME=value").
  TmuxSession(int columns, int rows, const std::filesystem::path& directory,
              const std::vector<std::string>& argv, const std::vector<std::string>& environment);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // True when tmux can be run at all.
  static bool Available();

  bool Started() const { return started_; }
  // Key names as tmux's send-keys takes them ("F1", "Escape", "q").
  void SendKeys(const std::vector<std::string>& keys);
  TerminalScreen Capture();
  // Captures until the condition holds or the time is up; the last capture.
  std::optional<TerminalScreen> WaitFor(const std::function<bool(const TerminalScreen&)>& condition,
                                        std::chrono::milliseconds timeout);
  // A format of the pane, such as "#{alternate_on}", without the line end.
  std::string Format(const std::string& format);
  // The process id of the program in the pane, 0 when unknown.
  int PanePid();
  // The exit status once the program has ended.
  std::optional<int> ExitStatus();
  // Waits until the program has ended or the time is up; its exit status.
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout);

 private:
  std::string Tmux(const std::vector<std::string>& arguments);
  std::string socket_;
  std::filesystem::path socketPath_;
  bool started_ = false;
};

// Parses tmux's "capture-pane -p -e" output: UTF-8 text with SGR colours.
TerminalScreen ParseCapture(const std::string& capture);

}  // namespace gk::pty
