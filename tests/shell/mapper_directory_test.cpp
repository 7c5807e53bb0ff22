/*
 * Checks that the Mapper finds its own directory from its program path, first with a table of
 * paths run through FindMapperDirectory alone, then with a whole session whose settings file must
 * land in the drive root.
 */
#include <gtest/gtest.h>

#include "shell/main_loop.h"
#include "tests/support/mapper_fixture.h"

namespace gk {
namespace {

TEST(FindMapperDirectory, IsTheDirectoryOfTheOwnPathWithoutItsBackslash) {
  const struct {
    const char* ownPath;
    const char* directory;
  } cases[] = {
      {"C:\\GAMES\\GK\\GKMAPPER.EXE", "C:\\GAMES\\GK"},
      {"C:\\GKMAPPER.EXE", "C:"},
      {"C:\\HOME\\ANN\\BIN\\GKMAPPER", "C:\\HOME\\ANN\\BIN"},
      {"D:GKMAPPER", "D:"},
  };
  for (const auto& c : cases) {
    VirtualPlatform machine;
    machine.process.ownPath = c.ownPath;
    machine.Run(FindMapperDirectory);
    EXPECT_EQ(MapperDirectory, c.directory) << c.ownPath;
  }
  // MapperDirectory outlives each machine, and a plain TEST has no fixture whose TearDown would
  // reset it.
  ResetMapperState();
}

class SettingsInTheRootTest : public testing::MapperTest {};

TEST_F(SettingsInTheRootTest, MapperInADriveRootKeepsItsSettingsThere) {
  machine.process.ownPath = "C:\\GKMAPPER.EXE";
  NextScreen();
  machine.PushKey(testing::kEnter);  // the maps live with the game
  AtMainScreen([] {});
  QuitAtMainScreen();
  // Starting in C:\GAME keeps the current directory apart from the program's own, so a mix-up
  // would show in GAME.
  EXPECT_EQ(RunMapperFrom("C:\\GAME"), 0);
  EXPECT_TRUE(std::filesystem::exists(machine.HostPath("daverave.ini")));
  EXPECT_FALSE(std::filesystem::exists(machine.HostPath("GAME/daverave.ini")));
}

}  // namespace
}  // namespace gk
