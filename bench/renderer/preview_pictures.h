// The map previews the picture benchmarks encode: generated maps and the public ones.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "mapfile/map_preview.h"
#include "platform/keyboard.h"
#include "platform/virtual/temporary_directory.h"
#include "platform/virtual/virtual_platform.h"
#include "tools/mapbuilder/demo_maps.h"

namespace gk::bench {

struct PreviewPicture {
  std::string name;
  Display display;  // in graphics mode, the preview's first picture
};

// The first picture of the preview of a map file, as the virtual platform
// shows it.
inline Display PreviewOf(const std::filesystem::path& map) {
  VirtualPlatform machine;
  std::filesystem::copy_file(map, machine.HostPath("PICTURE.MAP"));
  Display shown;
  machine.PushCheck([&] { shown = machine.display; });
  machine.PushPause(1);  // the preview drops keys that come while it draws
  machine.PushKey(key::kEsc);
  machine.Run([](Platform& p) { PreviewMap(p, "C:\\PICTURE.MAP"); });
  return shown;
}

// The previews of the demo game's maps, of a 16 x 16 grid, and of every
// public map in `publicMaps` (none where it is absent).
inline std::vector<PreviewPicture> PreviewPictures(const std::filesystem::path& publicMaps) {
  std::vector<PreviewPicture> pictures;
  const TemporaryDirectory folder;
  std::vector<mapbuilder::DemoMap> generated = mapbuilder::DemoMaps();
  generated.push_back({"GRID.MAP", "GRID", {}, false, mapbuilder::GridMap(16, 16)});
  for (const mapbuilder::DemoMap& map : generated) {
    const std::filesystem::path file = folder.Path() / map.hostName;
    if (map.map.WriteTo(file)) pictures.push_back({map.dosName, PreviewOf(file)});
  }
  std::error_code error;
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::directory_iterator(publicMaps, error)) {
    if (entry.path().extension() == ".MAP") found.push_back(entry.path());
  }
  std::sort(found.begin(), found.end());
  for (const auto& file : found) pictures.push_back({file.stem().string(), PreviewOf(file)});
  return pictures;
}

}  // namespace gk::bench
