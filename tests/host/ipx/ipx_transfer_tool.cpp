// A transfer end for the real tests and benchmarks: the Mapper's transfer
// code on the host's tunnel driver, without a terminal. Standard input is
// the keyboard: any byte, or its end, is a key press.
//
//   send DIR NAME...      the files as ALT-A sends them: one stream, one end
//   receive DIR           receive into DIR until the end packet or a key
//
// GKMAPPER_IPX names the server. Prints "ready" once registered, the name of
// each received file, and at the end "cpu_ms C wall_ms W" (the CPU and wall
// time from "ready" on).
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ipx/ipx_channel.h"
#include "ipx/map_transfer.h"
#include "platform/host/ipx_tunnel_driver.h"
#include "platform/virtual/virtual_platform.h"

namespace gk {
namespace {

bool StandardInputReady(int timeoutMs) {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  return poll(&input, 1, timeoutMs) > 0;
}

// A key is waiting while standard input has a byte (or has ended).
class InputKeyboard : public Keyboard {
 public:
  bool KeyPressed() override { return StandardInputReady(0); }
  std::uint8_t ReadKey() override {
    char c = 0;
    return read(STDIN_FILENO, &c, 1) == 1 ? static_cast<std::uint8_t>(c) : 27;
  }
};

// Delays as the event loop makes them: a sleep in poll on the driver's
// socket and the keyboard, ended early by the request's completion or a key.
class TunnelClock : public Clock {
 public:
  explicit TunnelClock(IpxTunnelDriver& driver) : driver_(driver) {}
  void Delay(std::uint32_t milliseconds) override {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
      const auto now = std::chrono::steady_clock::now();
      const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - now);
      if (left.count() <= 0) break;
      pollfd fds[2] = {{driver_.Fd(), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
      const timespec timeout{static_cast<time_t>(left.count() / 1'000'000'000),
                             static_cast<long>(left.count() % 1'000'000'000)};
      if (ppoll(fds, 2, &timeout, nullptr) <= 0) continue;
      if (fds[0].revents != 0 && driver_.Service()) break;
      if (fds[1].revents != 0) break;
    }
  }
  std::uint64_t Milliseconds() override {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
  }

 private:
  IpxTunnelDriver& driver_;
};

double CpuMilliseconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

int Usage() {
  std::fprintf(stderr, "usage: ipx_transfer_tool send DIR NAME... | receive DIR\n");
  return 2;
}

int Run(const std::vector<std::string>& args) {
  if (args.size() < 2) return Usage();
  const std::string& mode = args[0];
  const char* setting = std::getenv("GKMAPPER_IPX");
  IpxTunnelDriver driver(setting != nullptr ? setting : "");
  VirtualPlatform machine({VirtualDrive{'C', std::filesystem::path(args[1])}});
  machine.clock.SetTimeLimit(0);
  InputKeyboard keyboard;
  TunnelClock clock(driver);
  Platform platform{machine.display, machine.console, machine.video, machine.graphics,
                    machine.files(), machine.process, keyboard,      clock,
                    machine.retrace, machine.speaker, machine.vesa,  driver,
                    machine.trash()};
  if (!IpxPresent(platform)) {
    std::fprintf(stderr, "no tunnel server answered\n");
    return 3;
  }
  std::printf("ready\n");
  std::fflush(stdout);

  const double cpuBefore = CpuMilliseconds();
  const auto wallBefore = std::chrono::steady_clock::now();
  const std::optional<int> ended = machine.Run([&](Platform&) {
    OpenIpxChannel(platform);
    if (mode == "send") {
      bool delivered = true;
      for (std::size_t i = 2; i < args.size() && delivered; ++i) {
        delivered = SendMapFile(platform, args[i], false);
      }
      if (!delivered || !SendEndOfTransfer(platform)) throw ProgramEnded{4};
    } else if (mode == "receive") {
      ReceiveMapFiles(platform, [](std::string_view name) {
        std::printf("%.*s\n", static_cast<int>(name.size()), name.data());
        std::fflush(stdout);
      });
    } else {
      throw ProgramEnded{Usage()};
    }
  });
  const std::chrono::duration<double, std::milli> wall =
      std::chrono::steady_clock::now() - wallBefore;
  std::printf("cpu_ms %.1f wall_ms %.1f\n", CpuMilliseconds() - cpuBefore, wall.count());
  return ended.value_or(0);
}

}  // namespace
}  // namespace gk

int main(int argc, char** argv) {
  try {
    return gk::Run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "ipx_transfer_tool: %s\n", error.what());
    return 1;
  }
}
