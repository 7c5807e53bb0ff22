// Large map archives: the scan of a directory of 384, 10,000 and 100,000
// maps against a bare listing of the same directory; the real Mapper
// opening its browser on 100,000 maps in a pseudo-terminal, with its peak
// resident set, for 8.3 names and two kinds of long names; and browser
// keys with a 100,000-line descriptions file and in a directory of 100,000
// maps against the same keys in a small directory. Prints TABLE lines for
// the benchmark table.

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bare_listing.h"
#include "bench/table_line.h"
#include "platform/keyboard.h"
#include "platform/virtual/virtual_platform.h"
#include "settings/mapper_settings.h"
#include "settings/session_state.h"
#include "tests/support/mapper_machine.h"
#include "tests/support/pty_terminal.h"
#include "usermaps/map_list.h"
#include "usermaps/usermap_browser.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

double Percentile95(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times[std::min(times.size() - 1, times.size() * 95 / 100)];
}

std::string MapName(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "M%07d.MAP", i);
  return name;
}

// Long host names as players keep them: a random start of 12 letters, or
// one start shared by all.
std::string RandomStartName(int i) {
  std::mt19937 random(static_cast<unsigned>(i));
  std::uniform_int_distribution<int> letter('a', 'z');
  std::string name;
  for (int j = 0; j < 12; ++j) name += static_cast<char>(letter(random));
  return name + " level.map";
}

std::string SharedStartName(int i) {
  return "gorvash map pack level " + std::to_string(i + 1) + ".map";
}

// The files of an archive that nobody writes to: the directory's times lie
// in the past, as they do for a collection kept for a while.
void AgeDirectory(const fs::path& directory) {
  const timespec past[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
  utimensat(AT_FDCWD, directory.c_str(), past, 0);
}

void FillMaps(gk::VirtualPlatform& machine, int maps) {
  const fs::path directory = machine.HostPath("MAPS");
  fs::create_directories(directory);
  for (int i = 0; i < maps; ++i) std::ofstream(directory / MapName(i)) << std::string(26, '\0');
  AgeDirectory(directory);
}

void WriteDescriptions(gk::VirtualPlatform& machine, int lines, const std::string& lastMap) {
  const fs::path file = machine.HostPath("MAPPER/daverave.dsc");
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  for (int i = 0; i < lines - 1; ++i) out << "[X" << i << "] a map somebody once described\r\n";
  out << "[" << lastMap << "] the last map\r\n";
  out.close();
  const timespec past[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
  utimensat(AT_FDCWD, file.c_str(), past, 0);
  AgeDirectory(file.parent_path());
}

void UseDirectories() {
  gk::MapperDirectory = "C:\\MAPPER";
  gk::BrowseDirectory = "C:\\MAPS\\";
  gk::MapperSettings.MapDirectory = "C:\\MAPS";
  gk::MapperSettings.UsermapName = "none";
}

// The bare listing: every name and its attributes, as any directory
// listing must read them.
double BareListing(const fs::path& directory) {
  const auto start = Clock::now();
  const int entries = gk::bench::ListWithAttributes(directory.c_str());
  return entries > 0 ? MillisecondsSince(start) : 0;
}

void Scan(int maps, int runs) {
  gk::VirtualPlatform machine;
  FillMaps(machine, maps);
  fs::create_directories(machine.HostPath("MAPPER"));
  UseDirectories();
  std::vector<double> scans;
  std::vector<double> bare;
  for (int run = 0; run < runs; ++run) {
    // A fresh namespace each time, as at the first scan after start-up.
    gk::VirtualPlatform fresh({{'C', machine.DriveC()}});
    const auto start = Clock::now();
    fresh.Run([](gk::Platform& p) { gk::ScanMapDirectory(p); });
    scans.push_back(MillisecondsSince(start));
    bare.push_back(BareListing(machine.HostPath("MAPS")));
  }
  if (gk::MapList.Entries() != std::min(maps + 1, gk::kMapListCapacity)) {
    std::fprintf(stderr, "scan of %d maps listed %d entries\n", maps, gk::MapList.Entries());
    return;
  }
  std::printf("scan of %d maps: median %.2f ms (bare listing %.2f ms)\n", maps, Median(scans),
              Median(bare));
  gk::bench::PrintMillisecondsLine("scan, " + std::to_string(maps) + " maps", Median(scans),
                                   "bare readdir + stat", Median(bare));
}

// The real Mapper from its main screen: U to the complete browser on a
// directory of maps; the time and the process's peak resident set in MB.
struct BrowserOpening {
  double milliseconds = -1;
  double peakMegabytes = 0;
  double bareListing = 0;  // of the same directory, right after
};

double PeakMegabytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024;
  }
  return 0;
}

BrowserOpening OpenBrowser(int maps, const std::function<std::string(int)>& nameOf) {
  gk::pty::MapperMachine machine;
  if (!machine.Problem().empty()) {
    std::fprintf(stderr, "no Mapper to start: %s\n", machine.Problem().c_str());
    return {};
  }
  const fs::path directory = machine.GameDirectory().parent_path() / "MAPS";
  for (int i = 0; i < maps; ++i) std::ofstream(directory / nameOf(i)) << std::string(26, '\0');
  AgeDirectory(directory);
  gk::test::PtyTerminal::Options options;
  options.rows = 50;
  options.workingDirectory = machine.GameDirectory().string();
  options.environment = {"HOME=" + machine.GameDirectory().parent_path().string()};
  gk::test::PtyTerminal terminal(machine.Binary().string(), {}, options);
  if (!terminal.WaitForText(U"*** GORVASH KELBRUN Mapper v1.0 ***")) return {};
  terminal.Settle(std::chrono::milliseconds(800));  // the fade-in
  const std::u32string count = maps >= gk::kMapListCapacity - 1 ? U"Maps: 383" : U"Maps:";
  const auto start = Clock::now();
  terminal.Type("u");
  if (!terminal.WaitFor([&] { return terminal.Shows(U"Select <Enter>") && terminal.Shows(count); },
                        std::chrono::seconds(60))) {
    std::fprintf(stderr, "the browser did not come\n");
    return {};
  }
  BrowserOpening opening{MillisecondsSince(start), PeakMegabytes(terminal.Pid())};
  terminal.HangUp();
  opening.bareListing = BareListing(directory);
  return opening;
}

void RealBrowser() {
  constexpr int kMaps = 100'000;
  const BrowserOpening small = OpenBrowser(300, MapName);
  if (small.milliseconds < 0) return;
  char reference[32];
  std::snprintf(reference, sizeof reference, "%.1f MB", small.peakMegabytes);
  const struct {
    const char* kind;  // of the names, for the table
    std::function<std::string(int)> nameOf;
  } kinds[] = {{"maps", MapName},
               {"long names (random starts)", RandomStartName},
               {"long names (one shared start)", SharedStartName}};
  for (const auto& [kind, nameOf] : kinds) {
    const BrowserOpening large = OpenBrowser(kMaps, nameOf);
    if (large.milliseconds < 0) continue;
    std::printf(
        "the Mapper's browser on %d %s: %.1f ms, peak resident set %.1f MB "
        "(on 300 maps: %.1f ms, %.1f MB)\n",
        kMaps, kind, large.milliseconds, large.peakMegabytes, small.milliseconds,
        small.peakMegabytes);
    const std::string what = "100000 " + std::string(kind);
    gk::bench::PrintMillisecondsLine("U to the complete browser, " + what, large.milliseconds,
                                     "bare readdir + stat", large.bareListing);
    char peak[32];
    std::snprintf(peak, sizeof peak, "%.1f MB", large.peakMegabytes);
    gk::bench::PrintTableLine("peak resident set, browser on " + what, peak, "the same on 300 maps",
                              reference, large.peakMegabytes / small.peakMegabytes);
  }
}

// Times of each Down key from the first map to the last of the list, each
// to the complete screen.
std::vector<double> KeyTimes(gk::VirtualPlatform& machine, int keys) {
  std::vector<double> times;
  Clock::time_point last;
  machine.PushPause(1);  // after the flush of the keyboard at the start
  machine.PushCheck([&] { last = Clock::now(); });
  for (int i = 0; i < keys; ++i) {
    machine.PushExtended(gk::scan::kDown);
    machine.PushCheck([&] {
      const auto now = Clock::now();
      times.push_back(std::chrono::duration<double, std::milli>(now - last).count());
      last = now;
    });
  }
  machine.PushKey(gk::key::kEsc);
  machine.Run([](gk::Platform& p) {
    gk::ScanMapDirectory(p);
    gk::ShowUsermapBrowser(p);
  });
  return times;
}

void Keys(const std::string& what, int maps, int descriptionLines) {
  constexpr int kKeys = 200;
  gk::VirtualPlatform small;
  FillMaps(small, 300);
  WriteDescriptions(small, 10, MapName(299));
  UseDirectories();
  const std::vector<double> reference = KeyTimes(small, kKeys);
  gk::VirtualPlatform large;
  FillMaps(large, maps);
  WriteDescriptions(large, descriptionLines, MapName(maps - 1));
  UseDirectories();
  const std::vector<double> times = KeyTimes(large, kKeys);
  if (times.size() != kKeys || reference.size() != kKeys) {
    std::fprintf(stderr, "%s: the keys did not all come\n", what.c_str());
    return;
  }
  std::printf("%s: median %.3f ms, p95 %.3f ms (small directory: median %.3f, p95 %.3f)\n",
              what.c_str(), Median(times), Percentile95(times), Median(reference),
              Percentile95(reference));
  gk::bench::PrintMillisecondsLine(what + ", p95", Percentile95(times), "300 maps, 10-line file",
                                   Percentile95(reference));
}

}  // namespace

// "browser" as the argument runs only the real browser's part.
int main(int argc, char** argv) {
  if (argc > 1 && std::string_view(argv[1]) == "browser") {
    RealBrowser();
    return 0;
  }
  Scan(384, 20);
  Scan(10'000, 10);
  Scan(100'000, 3);
  RealBrowser();
  Keys("browser key, 100,000-line DAVERAVE.DSC", 300, 100'000);
  Keys("browser key, 100,000 maps", 100'000, 10);
  return 0;
}
