#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/run_command.h"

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
  // Every row as Row() gives it, one a line.
  std::string Text() const;
  // Whether a row holds the text.
  bool Shows(const std::string& text) const;
};

// A program run in a pseudo-terminal by a tmux server of its own (a unique
// socket), so that tests see the screen exactly as a terminal shows it.
// Every tmux call has a time limit; the server ends with the session. The
// pane stays after the program's end, so its last screen can be read.
class TmuxSession {
 public:
  // Runs argv (no shell) in a detached session of the given size, in the
  // directory. The environment entries change the program's environment:
  // "NAME=value" sets a variable, a bare "NAME" removes it. With a user
  // name, tmux and so the program run as that user (through runuser, as
  // root).
  TmuxSession(int columns, int rows, const std::filesystem::path& directory,
              const std::vector<std::string>& argv, const std::vector<std::string>& environment,
              const std::string& user = {});
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // True when tmux can be run at all.
  static bool Available();

  bool Started() const { return started_; }
  // Key names as tmux's send-keys takes them ("F1", "Escape", "q").
  void SendKeys(const std::vector<std::string>& keys);
  TerminalScreen Capture();
  // Captures until the condition holds; the screen it holds on, nothing
  // when the time is up first.
  std::optional<TerminalScreen> WaitFor(const std::function<bool(const TerminalScreen&)>& condition,
                                        std::chrono::milliseconds timeout = kWait);
  // Waits until a row shows the text, or until none does any more.
  std::optional<TerminalScreen> WaitForText(const std::string& text,
                                            std::chrono::milliseconds timeout = kWait);
  std::optional<TerminalScreen> WaitUntilGone(const std::string& text,
                                              std::chrono::milliseconds timeout = kWait);
  // A format of the pane, such as "#{alternate_on}", without the line end.
  std::string Format(const std::string& format);
  // The process id of the program in the pane, 0 when unknown.
  int ProgramPid();
  // The exit code (128 + the signal after one) once the program has ended
  // and the pane shows all it wrote.
  std::optional<int> ExitStatus();
  // Waits until the program has ended or the time is up; its exit code.
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout = kWait);

 private:
  static constexpr std::chrono::milliseconds kWait{10'000};
  testing::CommandResult Tmux(const std::vector<std::string>& arguments);
  std::vector<std::string> asUser_;  // the runuser command before tmux's
  std::string socket_;
  std::filesystem::path socketPath_;
  bool started_ = false;
};

// Parses tmux's "capture-pane -p -e" output: UTF-8 text with SGR colours.
TerminalScreen ParseCapture(const std::string& capture);

}  // namespace gk::pty
