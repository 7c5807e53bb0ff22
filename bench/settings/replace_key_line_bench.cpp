// ReplaceKeyLine rewrites a whole file line by line. The file here has its
// key on the last line, so every line is read and passed through. The
// counters show the process's peak memory: it does not grow with the file.

#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "platform/virtual/virtual_platform.h"
#include "settings/key_value_file.h"

namespace {

long PeakResidentKb() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void WriteConfig(const std::filesystem::path& file, int lines) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  for (int i = 0; i < lines; ++i) {
    out << "GorvashSetting" << i << " = \"a value the game keeps\"\r\n";
  }
  out << "PlayerName = \"Ann\"\r\n";
}

void ReplaceLastLine(benchmark::State& state) {
  gk::VirtualPlatform machine;
  const int lines = static_cast<int>(state.range(0));
  WriteConfig(machine.HostPath("GAME/GORVASH.CFG"), lines);
  const auto fileBytes = std::filesystem::file_size(machine.HostPath("GAME/GORVASH.CFG"));
  const long before = PeakResidentKb();
  bool named = false;
  for (auto _ : state) {
    named = !named;
    machine.Run([&](gk::Platform& p) {
      gk::ReplaceKeyLine(p, "C:\\GAME\\GORVASH.CFG", "PlayerName",
                         named ? "PlayerName = \"Bren\"" : "PlayerName = \"Ann\"");
    });
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fileBytes));
  state.counters["file_kb"] = static_cast<double>(fileBytes) / 1024.0;
  state.counters["peak_rss_kb"] = static_cast<double>(PeakResidentKb());
  state.counters["rss_growth_kb"] = static_cast<double>(PeakResidentKb() - before);
}
BENCHMARK(ReplaceLastLine)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
