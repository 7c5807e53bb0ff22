// A machine with the Mapper in C:\MAPPER and a map directory C:\MAPS, for the scan, descriptions
// and browser tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/keyboard.h"
#include "platform/virtual/virtual_platform.h"
#include "settings/files/current_directory.h"
#include "settings/mapper_settings.h"
#include "settings/session_state.h"
#include "shell/mapper_state.h"
#include "tests/support/host_files.h"
#include "usermaps/map_list.h"
#include "usermaps/usermap_browser.h"

namespace gk::testing {

// The 26 bytes of an empty version-7 map.
inline std::string EmptyMap() {
  return std::string("\x07\0\0\0", 4) + std::string(22, '\0');
}

// A fresh Mapper state: the Mapper in mapper, the map tree at maps.
inline void PlaceMapper(const char* mapper, const char* maps) {
  ResetMapperState();
  MapperDirectory = mapper;
  MapperSettings.MapDirectory = maps;
  MapperSettings.MapRootDirectory = maps;
}

// The browser with the Mapper and the whole map tree in C:, for a C: that is
// a folder of the test's (one the test locks for an unprivileged user).
// Whether and how it ended the Mapper.
inline std::optional<int> BrowseDriveC(VirtualPlatform& machine) {
  PlaceMapper("C:", "C:");
  return machine.Run([](Platform& p) {
    EnterMapDirectory(p);
    BrowseUsermaps(p, nullptr);
  });
}

// C: holds the Mapper and the maps; D: is the root of an empty drive.
class UsermapsTest : public ::testing::Test {
 protected:
  UsermapsTest() : machine({VirtualDrive{'D', emptyDrive.Path()}}) {
    PlaceMapper("C:\\MAPPER", "C:\\MAPS");
    MapperSettings.UsermapName = "none";
    std::filesystem::create_directories(machine.HostPath("MAPPER"));
    std::filesystem::create_directories(machine.HostPath("MAPS"));
  }
  ~UsermapsTest() override { ResetMapperState(); }

  void Map(const std::string& relative, const std::string& bytes = EmptyMap()) {
    WriteHostFile(machine.HostPath(relative), bytes);
  }
  void Directory(const std::string& relative) {
    std::filesystem::create_directories(machine.HostPath(relative));
  }
  std::string DescriptionFile() const {
    return ReadHostFile(machine.HostPath("MAPPER/daverave.dsc"));
  }
  void StoreDescriptions(const std::string& bytes) {
    WriteHostFile(machine.HostPath("MAPPER/daverave.dsc"), bytes);
  }

  // Runs the program; it must return, not end the Mapper.
  void Run(const std::function<void(Platform&)>& program) {
    const std::optional<int> code = machine.Run(program);
    EXPECT_FALSE(code.has_value()) << "ended with " << code.value_or(0) << "\n" << machine.Dump();
  }
  void Scan() {
    Run([](Platform& p) { ScanMapDirectory(p); });
  }
  // The browser from the map directory, as the main menu opens it: the main
  // screen leaves the console white on black.
  void Browse() {
    Run([](Platform& p) {
      p.console.SetAttribute(0x0F);
      EnterMapDirectory(p);
      BrowseUsermaps(p, nullptr);
    });
  }

  // Each showing flushes the keyboard first: a showing's keys wait for it.
  void NextShowing() { machine.PushPause(1); }
  void Keys(std::string_view keys) { machine.PushText(keys); }
  void Extended(std::uint8_t scanCode) { machine.PushExtended(scanCode); }
  void Check(std::function<void()> check) { machine.PushCheck(std::move(check)); }
  // Leaves the browser with Esc in a new showing.
  void ThenEsc() {
    NextShowing();
    machine.PushKey(key::kEsc);
  }

  // Whether the text stood at (column, row) in the attribute at some moment
  // the program waited (boxes show during a wait, not at a key).
  void WatchWaits() {
    machine.clock.AddListener([this](std::uint64_t) { moments.push_back(machine.display.text); });
  }
  bool ShownWhileWaiting(std::string_view text, int column, int row, std::uint8_t attribute) {
    for (TextMemory& moment : moments) {
      bool same = moment.Attribute(column, row) == attribute;
      for (std::size_t i = 0; same && i < text.size(); ++i) {
        same = moment.Character(column + static_cast<int>(i), row) ==
               static_cast<std::uint8_t>(text[i]);
      }
      if (same) return true;
    }
    return false;
  }

  // The list entries as the screen shows them, in list order.
  std::string CellText(int position) const {
    const ListCell cell = CellOf(position, RowsPerColumn(MapList.Entries()));
    std::string text = machine.Text(cell.column, cell.row, 9);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }
  std::uint8_t CursorAttribute(int position) const {
    const ListCell cell = CellOf(position, RowsPerColumn(MapList.Entries()));
    return machine.Attribute(cell.column, cell.row);
  }

  TemporaryDirectory emptyDrive;
  VirtualPlatform machine;
  std::vector<TextMemory> moments;
};

}  // namespace gk::testing
