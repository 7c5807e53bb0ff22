// The namespace's costs where the Mapper leans on it: a scan of a full map
// directory (against a bare listing of it), opening a file a few
// directories down, and naming a directory of long host names for the
// first time, with the aliases of 100,000 long names against as many 8.3
// names. Prints TABLE lines for the benchmark table.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>

#include "bench/bare_listing.h"
#include "bench/table_line.h"
#include "platform/host/dosfs/directory_names.h"
#include "platform/host/dosfs/host_dos_files.h"

namespace {

namespace fs = std::filesystem;

// A temporary directory tree, removed at the end.
class Tree {
 public:
  Tree() {
    std::string pattern = (fs::temp_directory_path() / "gk-dosfs-bench-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
  }
  ~Tree() { fs::remove_all(root_); }
  const fs::path& root() const { return root_; }
  void File(const fs::path& relative) {
    fs::create_directories((root_ / relative).parent_path());
    std::ofstream(root_ / relative) << "x";
  }

 private:
  fs::path root_;
};

// A directory of 384 maps, half of them with long host names.
void FillMaps(Tree& tree) {
  for (int i = 0; i < 384; ++i) {
    tree.File(i % 2 == 0 ? "maps/map" + std::to_string(i) + ".map"
                         : "maps/a long map name " + std::to_string(i) + ".map");
  }
}

// Find first / find next over "*.MAP" in it.
void BM_ScanMapDirectory(benchmark::State& state) {
  Tree tree;
  FillMaps(tree);
  gk::HostDosFiles files({{'C', tree.root().string()}});
  for (auto _ : state) {
    gk::DosFindData data;
    int found = 0;
    for (gk::DosError error = files.FindFirst("C:\\MAPS\\*.MAP", gk::attr::kAnyFile, data);
         error == gk::kDosOk; error = files.FindNext(data)) {
      ++found;
    }
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_ScanMapDirectory)->Unit(benchmark::kMicrosecond);

// The reference: every name of the same directory and its stat.
void BM_BareListing(benchmark::State& state) {
  Tree tree;
  FillMaps(tree);
  const std::string directory = (tree.root() / "maps").string();
  for (auto _ : state) {
    benchmark::DoNotOptimize(gk::bench::ListWithAttributes(directory.c_str()));
  }
}
BENCHMARK(BM_BareListing)->Unit(benchmark::kMicrosecond);

// Open and close a file five directories down, each holding 50 entries.
void BM_OpenDeepFile(benchmark::State& state) {
  Tree tree;
  const std::string path = "games/gorvash/levels/user/new/e1l1.map";
  tree.File(path);
  fs::path directory;
  for (const char* part : {"games", "gorvash", "levels", "user", "new"}) {
    directory /= part;
    for (int i = 0; i < 49; ++i) tree.File(directory / ("other" + std::to_string(i) + ".dat"));
  }
  gk::HostDosFiles files({{'C', tree.root().string()}});
  for (auto _ : state) {
    gk::DosHandle handle = 0;
    if (files.Open("C:\\GAMES\\GORVASH\\LEVELS\\USER\\NEW\\E1L1.MAP", gk::OpenAccess::Read,
                   handle) != gk::kDosOk) {
      state.SkipWithError("open failed");
      break;
    }
    files.Close(handle);
  }
}
BENCHMARK(BM_OpenDeepFile)->Unit(benchmark::kMicrosecond);

// Aliases for a first listing of n long names sharing their first letters.
void BM_NameLongNames(benchmark::State& state) {
  std::vector<std::string> listing;
  for (int i = 0; i < state.range(0); ++i)
    listing.push_back("longname number " + std::to_string(i));
  for (auto _ : state) {
    gk::dosfs::DirectoryNames names;
    names.Update(listing);
    benchmark::DoNotOptimize(names.Entries().data());
  }
}
BENCHMARK(BM_NameLongNames)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A first listing of 100,000 names of one kind, as a map archive holds them.
std::vector<std::string> ShortNames() {
  std::vector<std::string> listing;
  for (int i = 0; i < 100'000; ++i) listing.push_back("m" + std::to_string(i) + ".map");
  return listing;
}

std::vector<std::string> RandomStarts() {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> letter('a', 'z');
  std::vector<std::string> listing;
  for (int i = 0; i < 100'000; ++i) {
    std::string name;
    for (int j = 0; j < 12; ++j) name += static_cast<char>(letter(random));
    listing.push_back(name + " level.map");
  }
  return listing;
}

std::vector<std::string> OneSharedStart() {
  std::vector<std::string> listing;
  for (int i = 1; i <= 100'000; ++i)
    listing.push_back("gorvash map pack level " + std::to_string(i) + ".map");
  return listing;
}

// A short base with a long extension: every alias keeps the same two letters.
std::vector<std::string> ShortStartLongExtension() {
  std::vector<std::string> listing;
  for (int i = 1; i <= 100'000; ++i) listing.push_back("gk.level" + std::to_string(i));
  return listing;
}

// The kinds of names above in turn.
std::vector<std::string> Mixed() {
  const std::vector<std::string> kinds[] = {ShortNames(), RandomStarts(), OneSharedStart(),
                                            ShortStartLongExtension()};
  std::vector<std::string> listing;
  for (std::size_t i = 0; i < 100'000; ++i) listing.push_back(kinds[i % 4][i]);
  return listing;
}

void NameListing(benchmark::State& state, const std::vector<std::string>& listing) {
  for (auto _ : state) {
    gk::dosfs::DirectoryNames names;
    names.Update(listing);
    benchmark::DoNotOptimize(names.Entries().data());
  }
}
BENCHMARK_CAPTURE(NameListing, ShortNames, ShortNames())->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(NameListing, RandomStarts, RandomStarts())->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(NameListing, OneSharedStart, OneSharedStart())->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(NameListing, ShortStartLongExtension, ShortStartLongExtension())
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(NameListing, Mixed, Mixed())->Unit(benchmark::kMicrosecond);

// The console's report, keeping each benchmark's time for the table.
class TableReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration) {
        milliseconds[run.benchmark_name()] = run.GetAdjustedRealTime() / 1000;  // from µs
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> milliseconds;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  TableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const auto& times = reporter.milliseconds;
  if (times.contains("BM_ScanMapDirectory") && times.contains("BM_BareListing")) {
    gk::bench::PrintMillisecondsLine("find first / next, 384 maps", times.at("BM_ScanMapDirectory"),
                                     "bare readdir + stat", times.at("BM_BareListing"));
  }
  const char* reference = "100000 8.3 names";
  for (const auto& [what, name] :
       {std::pair{"random starts", "NameListing/RandomStarts"},
        std::pair{"one shared start", "NameListing/OneSharedStart"},
        std::pair{"one short start, long extensions", "NameListing/ShortStartLongExtension"},
        std::pair{"the three kinds and 8.3 names in turn", "NameListing/Mixed"}}) {
    if (times.contains(name) && times.contains("NameListing/ShortNames")) {
      gk::bench::PrintMillisecondsLine(std::string("aliases of 100000 long names (") + what + ")",
                                       times.at(name), reference,
                                       times.at("NameListing/ShortNames"));
    }
  }
  return 0;
}
