// The generated maps of the demo game, also used by tests and benchmarks.
#pragma once

#include <string>
#include <vector>

#include "tools/mapbuilder/map_builder.h"

namespace gk::mapbuilder {

// Three halls joined by doorways, start points of both kinds, weapons,
// ammunition, items, creatures, a respawn marker and a secret vault behind
// a blocking grate.
MapBuilder ArenaMap();

// A grid of square rooms, each bounded by eight walls (two per side), every
// room open to its neighbours: columns x rows sectors, 8 walls each.
MapBuilder GridMap(int columns, int rows);

// The rooms of that grid alone: not joined, no start point.
MapBuilder GridRooms(int columns, int rows);

struct DemoMap {
  std::string hostName;     // the file name on the host
  std::string dosName;      // its 8.3 name without ".MAP", the description key
  std::string description;  // empty: none
  bool readOnly = false;
  MapBuilder map;
};

// The maps the demo game directory gets.
std::vector<DemoMap> DemoMaps();

}  // namespace gk::mapbuilder
