// The process service: own path, parameters, running other programs, ending.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gk {

// How a program run by EXEC ended, as get return code (4Dh) reports it: the
// termination type (AH) and the program's exit code (AL).
enum class ProgramEnd : std::uint8_t { Normal = 0, Break = 1, CriticalError = 2, Resident = 3 };
struct ReturnCode {
  ProgramEnd end = ProgramEnd::Normal;
  std::uint8_t code = 0;
};

// The process: its own path and parameters, running other programs, ending.
class Process {
 public:
  virtual ~Process() = default;

  // The program's own path as a DOS path, such as "C:\GAMES\GK\GKMAPPER".
  virtual std::string OwnPath() = 0;
  // The command-line parameters, without the program name.
  virtual std::vector<std::string> Parameters() = 0;
  // Ctrl-C and Ctrl-Break arrive as keys from then on.
  virtual void DisableBreakCheck() = 0;
  // EXEC: runs a program (a DOS path, resolved relative to the current
  // directory) with a command tail and waits until it ends. A program that
  // cannot be started leaves one line on the console saying why.
  virtual void Execute(std::string_view program, std::string_view commandTail) = 0;
  // Get return code (4Dh): how the last program that Execute ran ended. A
  // program that could not be started, or that died (a signal, its DOSBox
  // gone before it ended), did not end normally.
  virtual ReturnCode GetReturnCode() = 0;
  // The game's directory (a DOS path), whose own settings for the DOS
  // programs started from now on are taken where it has any.
  virtual void SetGameDirectory(std::string_view directory) = 0;
  // Ends the program with an exit code. Never returns.
  [[noreturn]] virtual void Exit(int code) = 0;
};

}  // namespace gk
