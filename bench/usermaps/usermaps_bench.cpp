// The scan of a full map directory (384 entries) and the browser's first
// showing, whose information line looks the map up in a descriptions file
// of 10,000 lines (the map's own line is the last). Target: below 20 ms.

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "platform/keyboard.h"
#include "platform/virtual/virtual_platform.h"
#include "settings/mapper_settings.h"
#include "settings/session_state.h"
#include "usermaps/map_list.h"
#include "usermaps/usermap_browser.h"

namespace {

std::string Numbered(const char* prefix, int i) {
  std::string number = std::to_string(i);
  return prefix + std::string(4 - number.size(), '0') + number;
}

void Prepare(gk::VirtualPlatform& machine, int directories, int maps, int descriptions) {
  for (int i = 0; i < directories; ++i) {
    std::filesystem::create_directories(machine.HostPath("MAPS/" + Numbered("D", i)));
  }
  const std::string map(26, '\0');
  for (int i = 0; i < maps; ++i) {
    std::ofstream(machine.HostPath("MAPS/" + Numbered("M", i) + ".MAP"), std::ios::binary) << map;
  }
  std::filesystem::create_directories(machine.HostPath("MAPPER"));
  std::ofstream out(machine.HostPath("MAPPER/daverave.dsc"), std::ios::binary);
  for (int i = 0; i < descriptions - 1; ++i) {
    out << "[" << Numbered("X", i) << "] a map somebody once described\r\n";
  }
  out << "[" << Numbered("M", maps - 1) << "] the last map\r\n";
}

void ScanAndFirstShowing(benchmark::State& state) {
  gk::VirtualPlatform machine;
  constexpr int kDirectories = 199;  // and \.., 200 in all
  constexpr int kMaps = 184;
  Prepare(machine, kDirectories, kMaps, 10'000);
  gk::MapperDirectory = "C:\\MAPPER";
  gk::BrowseDirectory = "C:\\MAPS\\";
  gk::MapperSettings.MapDirectory = "C:\\MAPS";
  gk::MapperSettings.UsermapName = Numbered("M", kMaps - 1);
  const std::string usermap = "C:\\MAPS\\" + Numbered("M", kMaps - 1) + ".MAP";
  for (auto _ : state) {
    // The cursor starts on the last map, described on the file's last line;
    // Esc, which ends the showing, clears the path again.
    gk::MapperSettings.UsermapPath = usermap;
    gk::LocateUsermap = true;
    machine.PushPause(1);
    machine.PushKey(gk::key::kEsc);
    machine.Run([](gk::Platform& p) {
      gk::ScanMapDirectory(p);
      gk::ShowUsermapBrowser(p);
    });
  }
  if (gk::MapList.Entries() != 384 || machine.Row(1).find("the last map") == std::string::npos) {
    state.SkipWithError("the list or the showing is not the one measured");
  }
}
BENCHMARK(ScanAndFirstShowing)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
