// Runs a program through the process service as a Mapper on a terminal
// would: in a session of its own whose controlling terminal is the given
// pty, with the break check off. Writes to the result file whether the
// terminal came back to it, then ends through the service with code 7.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/host/devices/host_process.h"
#include "test_console.h"

namespace {

class PtyTerminal : public gk::TerminalControl {
 public:
  PtyTerminal(int fd, std::ofstream& result) : fd_(fd), result_(result) {}
  void Release() override { result_ << "released\n"; }
  void Reacquire() override { result_ << "reacquired\n"; }
  void Restore() override { result_ << "restored\n" << std::flush; }
  int Fd() const override { return fd_; }

 private:
  int fd_;
  std::ofstream& result_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return 2;
  setsid();
  const int terminal = open(argv[1], O_RDWR);  // becomes the controlling terminal
  if (terminal < 0) return 3;
  std::ofstream result(argv[2]);
  PtyTerminal control(terminal, result);
  gk::HostDosFiles files({{'C', "/"}});
  gk::testing_support::TestConsole console;
  gk::HostProcess process(files, control, console.console, 1, argv);
  process.DisableBreakCheck();
  process.Execute(files.DosPathOfHostPath(argv[3]), "");
  result << "foreground " << (tcgetpgrp(terminal) == getpgrp() ? "mapper" : "other") << "\n";
  process.Exit(7);
}
