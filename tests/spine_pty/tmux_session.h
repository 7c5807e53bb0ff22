#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace gk::testing {

// A program in an 80x25 tmux pane of a tmux server of its own, driven by
// keys and read back as the pane's text. The pane stays after the program
// ends, so its last screen can be read; the exit code is written to a file.
class TmuxSession {
 public:
  // `asUser`: the commands run through runuser as that user ("" = as is).
  // The server's configuration and the exit code go into `scratch`.
  TmuxSession(const std::filesystem::path& scratch, std::string asUser = {});
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Starts the program (run directly, through env with its arguments).
  bool Start(const std::filesystem::path& workingDirectory,
             const std::vector<std::string>& environment, const std::string& program);
  // The pane's 25 rows.
  std::string Screen();
  // Waits until the pane shows the text; false after the timeout.
  bool WaitFor(const std::string& text,
               std::chrono::milliseconds timeout = std::chrono::seconds(10));
  bool WaitUntilGone(const std::string& text,
                     std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Literal text, or a tmux key name such as "Enter" or "Escape".
  void Type(const std::string& text);
  void Press(const std::string& keyName);
  // The program's exit code once it has ended, nothing after the timeout.
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Presses the key again and again until the program ends: a screen drops
  // the keys that come before it is ready for them.
  std::optional<int> PressUntilExit(const std::string& keyName,
                                    std::chrono::milliseconds timeout = std::chrono::seconds(10));

 private:
  std::string Tmux(std::vector<std::string> arguments);
  std::vector<std::string> prefix_;
  std::string socket_;
  std::filesystem::path config_;
  std::filesystem::path exitCode_;
};

}  // namespace gk::testing
