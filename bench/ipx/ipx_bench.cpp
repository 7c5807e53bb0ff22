// Transfer speed and CPU through DOSBox's tunnel server on loopback: a 1 MB
// map between two transfer tools against 2,048 bare round trips of 576-byte
// packets (the stop-and-wait limit of the path), and the CPU of a receiver
// that waits with nothing sent against a bare loop of 1 ms polls.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/virtual/temporary_directory.h"
#include "tests/host/ipx/tunnel_processes.h"

namespace gk::bench {
namespace {

using namespace std::chrono_literals;
using test::SpawnedProgram;

struct Figures {
  double cpuMs = 0;
  double wallMs = 0;
};

// The tool's last line: "cpu_ms C wall_ms W packets P".
Figures FiguresOf(const std::string& output) {
  Figures figures;
  const std::size_t at = output.rfind("cpu_ms ");
  if (at == std::string::npos) return figures;
  std::istringstream line(output.substr(at));
  std::string word;
  line >> word >> figures.cpuMs >> word >> figures.wallMs;
  return figures;
}

class Bench {
 public:
  Bench() : server_(base_.Path() / "server") {}

  bool Start() { return server_.WaitUntilServing(30s); }
  std::string Directory(const char* name) {
    const auto path = base_.Path() / name;
    std::filesystem::create_directories(path);
    return path.string();
  }
  SpawnedProgram Tool(const std::vector<std::string>& args) {
    std::vector<std::string> argv{GK_IPX_TRANSFER_TOOL};
    argv.insert(argv.end(), args.begin(), args.end());
    return SpawnedProgram(argv, {server_.Setting()});
  }
  // A receiver, then the other side with these arguments; the figures of
  // both once they ended.
  std::pair<Figures, Figures> Exchange(const std::vector<std::string>& args) {
    SpawnedProgram receiver = Tool({"receive", Directory("to")});
    receiver.WaitForLine("ready", 10s);
    SpawnedProgram sender = Tool(args);
    sender.WaitForExit(300s);
    receiver.WaitForExit(10s);
    return {FiguresOf(sender.output), FiguresOf(receiver.output)};
  }
  // One waiting side alone for the time, then a key.
  Figures Waiting(const std::vector<std::string>& args, std::chrono::seconds time) {
    SpawnedProgram tool = Tool(args);
    tool.WaitForLine("ready", 10s);
    usleep(static_cast<useconds_t>(std::chrono::microseconds(time).count()));
    tool.PressKey();
    tool.WaitForExit(10s);
    return FiguresOf(tool.output);
  }

 private:
  TemporaryDirectory base_;
  test::DosBoxTunnelServer server_;
};

int Run() {
  Bench bench;
  if (!bench.Start()) {
    std::fprintf(stderr, "DOSBox's tunnel server did not start (is dosbox installed?)\n");
    return 1;
  }
  const std::string from = bench.Directory("from");
  {
    std::ofstream map(from + "/MEG.MAP", std::ios::binary);
    for (int i = 0; i < 1 << 20; ++i) map.put(static_cast<char>(i * 7 + (i >> 9)));
  }
  constexpr int kRoundTrips = 2048;
  const auto [trips, echo] = bench.Exchange({"roundtrips", std::to_string(kRoundTrips)});
  const auto [sender, receiver] = bench.Exchange({"send", from, "MEG.MAP"});
  // 2,048 data packets, the name and the end, each with its answer.
  constexpr double kPackets = 2048 + 2;

  std::printf("IPX through DOSBox's tunnel server on loopback\n");
  std::printf("  %d bare round trips:       %8.0f ms\n", kRoundTrips, trips.wallMs);
  std::printf("  1 MB map, two tools:        %8.0f ms  (%.2f x the round-trip limit)\n",
              sender.wallMs, sender.wallMs / trips.wallMs);
  std::printf("  CPU per packet, sender:     %8.1f us\n", sender.cpuMs * 1000 / kPackets);
  std::printf("  CPU per packet, receiver:   %8.1f us\n", receiver.cpuMs * 1000 / kPackets);
  std::printf("  CPU per round trip, bare:   %8.1f us (both sides %.1f us)\n",
              trips.cpuMs * 1000 / kRoundTrips, (trips.cpuMs + echo.cpuMs) * 1000 / kRoundTrips);

  const Figures idle = bench.Waiting({"receive", bench.Directory("idle")}, 5s);
  const Figures polls = bench.Waiting({"pollsteps", "100000000"}, 5s);
  const double idleRate = idle.cpuMs / (idle.wallMs / 1000);
  const double pollRate = polls.cpuMs / (polls.wallMs / 1000);
  std::printf("  idle receiver:              %8.1f ms CPU per s\n", idleRate);
  std::printf("  bare 1 ms poll loop:        %8.1f ms CPU per s  (receiver %.2f x)\n", pollRate,
              idleRate / pollRate);
  return 0;
}

}  // namespace
}  // namespace gk::bench

int main() {
  return gk::bench::Run();
}
