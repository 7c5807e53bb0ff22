// One reset call puts every library's values back, the file-level ones included.
#include "shell/mapper_state.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "ipx/ipx_channel.h"
#include "launch/game_start.h"
#include "platform/virtual/virtual_platform.h"
#include "settings/files/file_helpers.h"
#include "settings/mapper_settings.h"
#include "settings/session_state.h"
#include "shell/main_screen.h"
#include "tests/support/host_files.h"
#include "usermaps/map_list.h"
#include "usermaps/usermap_browser.h"
#include "video/vesa_modes.h"

namespace gk {
namespace {

// Gives global variables of several libraries values unlike their initial ones, calls
// ResetMapperState once and checks that each is back. A second test covers the held file through
// two runs on one virtual machine. The variables outlive a single run, so a value that the reset
// missed would leak into the next test.
TEST(MapperState, OneCallResetsTheValuesOfEveryLibrary) {
  MapperSettings.PlayerName = "Ann";
  MapperDirectory = "C:\\MAPPER";
  BrowseDirectory = "C:\\MAPS\\";
  FadeInPending = true;
  WarpTitle = "Old Mill";
  // This flag rests at true, so the value to be undone is false, the reverse of the other flags
  // here.
  FirstPass = false;
  VesaInfo.ModeCount = 3;
  TheIpxChannel.opened = true;
  NetworkStart = true;
  ListCursor = 5;
  KeepCursor = LeaveBrowser = MultiSendMode = LocateUsermap = true;
  BrowserMapName = "ARENA";
  MapList.MapCount = 2;
  SavedPalette[0] = 63;

  ResetMapperState();
  EXPECT_EQ(MapperSettings.PlayerName, "");
  EXPECT_EQ(MapperDirectory, "");
  EXPECT_EQ(BrowseDirectory, "");
  EXPECT_FALSE(FadeInPending);
  EXPECT_EQ(WarpTitle, "");
  EXPECT_TRUE(FirstPass);
  EXPECT_EQ(VesaInfo.ModeCount, 0);
  EXPECT_FALSE(TheIpxChannel.opened);
  EXPECT_FALSE(NetworkStart);
  EXPECT_EQ(ListCursor, 0);
  EXPECT_FALSE(KeepCursor || LeaveBrowser || MultiSendMode || LocateUsermap);
  EXPECT_EQ(BrowserMapName, "");
  EXPECT_EQ(MapList.MapCount, 0);
  EXPECT_EQ(SavedPalette[0], 0);
}

// A file held by a Mapper that a test left behind is no longer removed by
// the next Mapper's fatal error.
TEST(MapperState, ResetLetsGoOfAHeldFile) {
  VirtualPlatform first;
  testing::WriteHostFile(first.HostPath("SAVE.TMP"), "half");
  first.Run([](Platform& platform) {
    DosHandle handle = 0;
    CheckDos(platform, platform.files.Open("SAVE.TMP", OpenAccess::Read, handle));
    // The run ends with the file still registered as unfinished, which is the leftover state that
    // the reset has to clear.
    HoldUnfinishedFile("SAVE.TMP", handle);
  });
  ResetMapperState();
  // The error is raised on the same machine because SAVE.TMP exists only there; on another one the
  // check below would prove nothing about the reset.
  EXPECT_TRUE(first.Run([](Platform& platform) { CheckDos(platform, kDosAccessDenied); }));
  EXPECT_TRUE(std::filesystem::exists(first.HostPath("SAVE.TMP")));
}

}  // namespace
}  // namespace gk
