// The tests' process: path and parameters set by the test, programs recorded.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_files.h"
#include "platform/process.h"

namespace gk {

// Thrown by Exit: the test catches it and reads the exit code.
struct ProgramEnded {
  int code = 0;
};

// The process of the tests: its path and parameters are set by the test,
// EXEC calls are recorded and may be played by a callback.
class VirtualProcess : public Process {
 public:
  explicit VirtualProcess(DosFiles& files);

  std::string OwnPath() override { return ownPath; }
  std::vector<std::string> Parameters() override { return parameters; }
  void DisableBreakCheck() override { breakCheckDisabled = true; }
  void Execute(std::string_view program, std::string_view commandTail) override;
  ReturnCode GetReturnCode() override { return returnCode; }
  void SetGameDirectory(std::string_view directory) override { gameDirectory = directory; }
  [[noreturn]] void Exit(int code) override;

  struct ExecCall {
    std::string program;
    std::string commandTail;
    std::string currentDirectory;  // such as "C:\GAME", "C:\" at a root
  };
  std::string ownPath = "C:\\GKMAPPER.EXE";
  std::vector<std::string> parameters;
  bool breakCheckDisabled = false;
  std::string gameDirectory;
  std::vector<ExecCall> execCalls;
  // Plays the started program: print on the console, change files.
  std::function<void(const ExecCall&)> onExecute;
  // How the started program ended: a normal end with code 0 unless
  // onExecute says otherwise.
  ReturnCode returnCode;

 private:
  DosFiles& files_;
};

}  // namespace gk
