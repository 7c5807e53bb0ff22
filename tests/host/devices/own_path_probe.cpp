// Prints the Mapper's own DOS path as the process service sees it from
// wherever this program was copied to.
#include <cstdio>

#include "platform/host/devices/host_process.h"
#include "test_console.h"

int main(int argc, char** argv) {
  const gk::HostSettings settings = gk::HostSettings::Read();
  gk::HostDosFiles files(settings.drives);
  gk::testing_support::FakeTerminal terminal;
  gk::testing_support::TestConsole console;
  gk::HostProcess process(files, terminal, console.console, argc, argv, {}, settings);
  std::printf("%s\n", process.OwnPath().c_str());
  return 0;
}
