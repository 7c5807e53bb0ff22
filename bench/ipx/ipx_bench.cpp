// IPX through DOSBox's tunnel server on loopback: a 1 MB map between two
// transfer tools (the Mapper's transfer code on the host driver) and from a
// tool to a DOS listener in DOSBox, against bare round trips of 576-byte
// packets through the same server; and the CPU of the real Mapper waiting
// in ALT-R with nothing sent, against a bare C loop of the same two calls
// per 1 ms step, run side by side.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "bench/process_cpu.h"
#include "platform/virtual/temporary_directory.h"
#include "tests/host/ipx/tunnel_processes.h"
#include "tests/support/mapper_machine.h"
#include "tests/support/pty_terminal.h"

namespace gk::bench {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using test::SpawnedProgram;

constexpr int kMapBytes = 1 << 20;
constexpr int kPackets = kMapBytes / 512 + 2;  // the data, the name and the end
constexpr auto kIdleTime = 10s;

// A figure after its word in a tool's last line, such as "wall_ms 812.0".
double FigureOf(const std::string& output, const std::string& word) {
  const std::size_t at = output.rfind(word + " ");
  if (at == std::string::npos) return 0;
  std::istringstream line(output.substr(at + word.size()));
  double figure = 0;
  line >> figure;
  return figure;
}

std::string Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

void PrintTableLine(const std::string& what, double figure, const std::string& reference,
                    double referenceFigure, const char* unit) {
  std::printf("TABLE\t%s\t%s %s\t%s\t%s %s\t%s\n", what.c_str(), Format("%.2f", figure).c_str(),
              unit, reference.c_str(), Format("%.2f", referenceFigure).c_str(), unit,
              Format("%.3f×", referenceFigure > 0 ? figure / referenceFigure : 0).c_str());
}

class Bench {
 public:
  Bench() : server_(base_.Path() / "server") {}

  bool Start() { return server_.WaitUntilServing(30s); }
  fs::path Directory(const char* name) {
    const fs::path path = base_.Path() / name;
    fs::create_directories(path);
    return path;
  }
  SpawnedProgram Tool(const std::vector<std::string>& args) {
    std::vector<std::string> argv{GK_IPX_TRANSFER_TOOL};
    argv.insert(argv.end(), args.begin(), args.end());
    return SpawnedProgram(argv, {server_.Setting()});
  }

  // Wall milliseconds of the bare round trips.
  double BareRoundTrips(int count) {
    SpawnedProgram trips(
        {GK_BARE_ROUND_TRIPS, "127.0.0.1", std::to_string(server_.Port()), std::to_string(count)});
    trips.WaitForExit(300s);
    return FigureOf(trips.output, "wall_ms");
  }
  // Wall milliseconds of the sender of MEG.MAP to a receiving tool.
  double BetweenTools(const fs::path& from) {
    SpawnedProgram receiver = Tool({"receive", Directory("to").string()});
    receiver.WaitForLine("ready", 10s);
    SpawnedProgram sender = Tool({"send", from.string(), "MEG.MAP"});
    sender.WaitForExit(300s);
    receiver.WaitForExit(10s);
    return FigureOf(sender.output, "wall_ms");
  }
  // Wall milliseconds of the sender of MEG.MAP to a DOS listener, started
  // first so that its start-up is not counted.
  double ToDosListener(const fs::path& from) {
    test::DosPeer listener(server_, fs::path(GK_DOS_PEERS) / "IPXLSN.COM", Directory("dos") / "C");
    std::this_thread::sleep_for(5s);
    SpawnedProgram sender = Tool({"send", from.string(), "MEG.MAP"});
    sender.WaitForExit(300s);
    listener.WaitForExit(30s);
    return FigureOf(sender.output, "wall_ms");
  }
  // CPU milliseconds per second of the real Mapper in ALT-R with nothing
  // sent, and of the bare loop that runs beside it.
  std::pair<double, double> IdleReceiver() {
    pty::MapperMachine machine;
    if (!machine.Problem().empty()) return {0, 0};
    test::PtyTerminal::Options options;
    options.workingDirectory = machine.GameDirectory().string();
    options.environment = {server_.Setting(),
                           "HOME=" + machine.GameDirectory().parent_path().string()};
    test::PtyTerminal mapper(machine.Binary().string(), {}, options);
    if (!mapper.WaitForText(U"*** GORVASH KELBRUN Mapper v1.0 ***")) return {0, 0};
    mapper.Settle(800ms);
    mapper.Type("u");
    if (!mapper.WaitForText(U" Directory: ")) return {0, 0};
    mapper.Type(
        "\x1b"
        "r");
    if (!mapper.WaitForText(U"Receiving:")) return {0, 0};
    mapper.Settle(500ms);

    const double before = CpuSeconds(mapper.Pid());
    const auto start = std::chrono::steady_clock::now();
    SpawnedProgram loop({GK_BARE_POLL_LOOP, std::to_string(kIdleTime.count())});
    mapper.Settle(kIdleTime);
    loop.WaitForExit(10s);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double mapperMs = (CpuSeconds(mapper.Pid()) - before) * 1000 / seconds;
    const double loopMs =
        FigureOf(loop.output, "cpu_ms") / (FigureOf(loop.output, "wall_ms") / 1000);
    return {mapperMs, loopMs};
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
  const fs::path from = bench.Directory("from");
  {
    std::ofstream map(from / "MEG.MAP", std::ios::binary);
    for (int i = 0; i < kMapBytes; ++i) map.put(static_cast<char>(i * 7 + (i >> 9)));
  }
  const double trips = bench.BareRoundTrips(kPackets);
  const double tools = bench.BetweenTools(from);
  const double dos = bench.ToDosListener(from);
  const auto [idle, loop] = bench.IdleReceiver();

  std::printf("IPX through DOSBox's tunnel server on loopback\n");
  std::printf("  %d bare round trips:            %8.0f ms\n", kPackets, trips);
  std::printf("  1 MB map, two Mappers:           %8.0f ms\n", tools);
  std::printf("  1 MB map, Mapper to DOS peer:    %8.0f ms\n", dos);
  std::printf("  idle receiver (ALT-R):           %8.2f ms CPU per s\n", idle);
  std::printf("  bare loop, 2 calls per 1 ms:     %8.2f ms CPU per s\n", loop);
  const std::string reference = std::to_string(kPackets) + " bare round trips, same server";
  PrintTableLine("IPX 1 MB, two Mappers", tools, reference, trips, "ms");
  PrintTableLine("IPX 1 MB, Mapper to DOS peer", dos, reference, trips, "ms");
  PrintTableLine("idle receiver (ALT-R), CPU per s", idle,
                 "bare C loop, key check and 1 ms wait per step", loop, "ms");
  return 0;
}

}  // namespace
}  // namespace gk::bench

int main() {
  return gk::bench::Run();
}
