// The tests' process: path and parameters set by the test, programs recorded.
#include "platform/virtual/virtual_process.h"

namespace gk {

VirtualProcess::VirtualProcess(DosFiles& files) : files_(files) {}

void VirtualProcess::Execute(std::string_view program, std::string_view commandTail) {
  std::string directory;
  files_.GetCurrentDirectory(0, directory);
  const char drive = static_cast<char>('A' + files_.GetCurrentDrive());
  execCalls.push_back(ExecCall{std::string(program), std::string(commandTail),
                               std::string(1, drive) + ":\\" + directory});
  returnCode = ReturnCode{};
  if (onExecute) onExecute(execCalls.back());
}

void VirtualProcess::Exit(int code) {
  throw ProgramEnded{code};
}

}  // namespace gk
