// The Mapper's main(): the Linux machine, then the Mapper.
#include <cstdio>
#include <exception>

#include "platform/host/host_platform.h"
#include "shell/main_loop.h"

int main(int argc, char** argv) {
  try {
    gk::HostPlatform host(argc, argv);
    gk::RunMapper(host.Services());
  } catch (const std::exception& error) {
    // The terminal is back in order here: the platform was taken down.
    std::fprintf(stderr, "gkmapper: %s\n", error.what());
    return 1;
  }
}
