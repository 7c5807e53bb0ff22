// Prints the Mapper's own DOS path as the process service sees it from
// wherever this program was copied to.
#include <cstdio>
#include <cstdlib>

#include "platform/host/devices/host_process.h"
#include "test_console.h"

int main(int argc, char** argv) {
  gk::HostDosFiles files(gk::HostDosFiles::DrivesFromEnvironment(std::getenv("GKMAPPER_DRIVES")));
  gk::testing_support::FakeTerminal terminal;
  gk::testing_support::TestConsole console;
  gk::HostProcess process(files, terminal, console.console, argc, argv);
  std::printf("%s\n", process.OwnPath().c_str());
  return 0;
}
