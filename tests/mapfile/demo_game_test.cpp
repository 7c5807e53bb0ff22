/*
 * Runs the demo maker as a separate program into a temporary folder and checks what it leaves
 * there: the maps, one of them read-only, their descriptions and the game's configuration. The
 * same folder then serves as drive C of a virtual machine, so that the program's own map code
 * judges the maps the tool wrote.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "mapfile/map_file.h"
#include "mapfile/map_statistics.h"
#include "platform/virtual/temporary_directory.h"
#include "platform/virtual/virtual_platform.h"
#include "tests/support/host_files.h"
#include "tests/support/run_command.h"

namespace gk {
namespace {

namespace fs = std::filesystem;

// The demo maker on its own, without the public maps: a fresh clone's demo.
TEST(DemoGameTest, MakesMapsOfItsOwnAndTheirDescriptions) {
  TemporaryDirectory folder;
  const testing::CommandResult made = testing::RunCommand(
      {std::string(GK_BINARY_DIR) + "/tools/demo/gk_make_demo", "--mapper",
       (folder.Path() / "MAPPER").string(), (folder.Path() / "GORVASH").string()});
  ASSERT_EQ(made.exitCode, 0) << made.errors;
  const fs::path maps = folder.Path() / "GORVASH" / "MAPS";
  EXPECT_TRUE(fs::exists(maps / "The Long Hall of Echoes.map"));
  EXPECT_EQ(fs::status(maps / "TOWER.MAP").permissions() & fs::perms::owner_write, fs::perms::none);
  const std::string descriptions = testing::ReadHostFile(folder.Path() / "MAPPER" / "DAVERAVE.DSC");
  EXPECT_NE(descriptions.find("[ARENA] Three halls and a grated vault\r\n"), std::string::npos);
  EXPECT_NE(descriptions.find("[THELON~1] "), std::string::npos);
  // The normal mode, as the resolution screen offers it: *320x200.
  const std::string config = testing::ReadHostFile(folder.Path() / "GORVASH" / "GORVASH.CFG");
  EXPECT_NE(config.find("ScreenMode = 2\r\nScreenWidth = 320\r\nScreenHeight = 200\r\n"),
            std::string::npos);

  VirtualPlatform machine({{'C', folder.Path()}});
  machine.Run([&](Platform& p) {
    // THELON~1 is the DOS short name of "The Long Hall of Echoes.map", so the list also proves
    // that the long host name can be reached by its alias.
    for (const char* name : {"ARENA", "CISTERN", "TOWER", "WARREN", "THELON~1"}) {
      const std::string path = std::string("C:\\GORVASH\\MAPS\\") + name + ".MAP";
      EXPECT_TRUE(IsValidMapFile(p, path)) << name;
    }
    const MapStatistics warren = CountMapObjects(p, "C:\\GORVASH\\MAPS\\WARREN.MAP");
    // WARREN fills both limits the statistics screen prints, 1024 sectors and 8192 walls, eight
    // walls to a sector on average.
    EXPECT_EQ(warren.sectorCount, 1024);
    EXPECT_EQ(warren.wallCount, 8192);
    const MapStatistics cistern = CountMapObjects(p, "C:\\GORVASH\\MAPS\\CISTERN.MAP");
    EXPECT_EQ(cistern.secretCount, 1);
    EXPECT_EQ(cistern.deathmatchStarts, 4);
  });
}

}  // namespace
}  // namespace gk
