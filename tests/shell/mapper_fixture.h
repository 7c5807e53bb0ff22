#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/virtual/virtual_platform.h"
#include "settings/current_directory.h"
#include "settings/mapper_settings.h"
#include "settings/session_state.h"
#include "shell/main_loop.h"
#include "shell/main_screen.h"
#include "shell/mapper_main.h"
#include "tests/settings/host_files.h"
#include "textui/line_input.h"

namespace gk::testing {

inline constexpr std::uint8_t kEnter = 13;
inline constexpr std::uint8_t kEsc = 27;

// A machine with the game in C:\GAME (GK.EXE, GORVASH.CFG, a MAPS folder),
// the Mapper in C:\MAPPER and an unrelated C:\ELSE to start from.
class MapperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMapperState();
    machine.process.ownPath = "C:\\MAPPER\\GKMAPPER.EXE";
    WriteHostFile(machine.HostPath("GAME/GK.EXE"), "game");
    WriteHostFile(machine.HostPath("GAME/GORVASH.CFG"), "PlayerName = \"Ann\"\r\n");
    std::filesystem::create_directories(machine.HostPath("GAME/MAPS"));
    std::filesystem::create_directories(machine.HostPath("MAPPER"));
    std::filesystem::create_directories(machine.HostPath("ELSE"));
  }
  void TearDown() override { ResetMapperState(); }

  // Runs the Mapper started from a directory; the exit code.
  std::optional<int> RunMapperFrom(const std::string& directory) {
    return machine.Run([directory](Platform& p) {
      ChangeCurrentDirectory(p, directory);
      RunMapper(p);
    });
  }

  // The main loop with a pass screen that stands in for the main screen
  // and a game start: the main screen, a key, the game's output on a
  // cleared screen, and back to the main loop.
  static void GameStartStandIn(Platform& p) {
    DrawMainScreen(p);
    FlushKeyboard(p);
    p.keyboard.ReadKey();
    p.console.ClearScreen();
    p.console.Write("GK.EXE ran");
  }
  std::optional<int> RunLoopFrom(const std::string& directory) {
    return machine.Run([directory](Platform& p) {
      ChangeCurrentDirectory(p, directory);
      RunMainLoop(p, GameStartStandIn);
    });
  }
  // At the stand-in's main screen: checks, then the key that starts the game.
  void AtGameStart(std::function<void()> check) {
    AtMainScreen(std::move(check));
    machine.PushKey(kEnter);
  }

  std::filesystem::path SettingsFile() const { return machine.HostPath("MAPPER/daverave.ini"); }

  void StoreSettings(const MapperSettingsRecord& record) {
    std::string bytes(kMapperSettingsSize, '\0');
    std::memcpy(bytes.data(), &record, kMapperSettingsSize);
    WriteHostFile(SettingsFile(), bytes);
  }
  MapperSettingsRecord StoredSettings() const {
    MapperSettingsRecord record;
    const std::string bytes = ReadHostFile(SettingsFile());
    EXPECT_EQ(bytes.size(), kMapperSettingsSize);
    std::memcpy(&record, bytes.data(), std::min(bytes.size(), kMapperSettingsSize));
    return record;
  }
  static MapperSettingsRecord GameRecord(const std::string& mapDirectory,
                                         const std::string& mapRoot) {
    MapperSettingsRecord record;
    record.GameDirectory.Assign("C:\\GAME");
    record.MapDirectory.Assign(mapDirectory);
    record.MapRootDirectory.Assign(mapRoot);
    record.PlayerName.Assign("Ann");
    record.NumPlayers.Assign("2");
    record.SocketNumber.Assign("0x8849");
    record.GameType.Assign("Gorvash Match");
    return record;
  }

  // Keys typed before a screen is drawn are flushed: the script holds the
  // keys of each screen back until the program waits for them.
  void NextScreen() { machine.PushPause(1); }
  void Answer(const std::string& text) {
    NextScreen();
    machine.PushText(text);
    machine.PushKey(kEnter);
  }
  // At the main screen: checks, then the key that leaves it for the
  // restart prompt. The pause outlasts the main screen's fade-in, which
  // passes between its two keyboard flushes.
  void AtMainScreen(std::function<void()> check) {
    machine.PushPause(1000);
    machine.PushCheck(std::move(check));
  }
  void QuitAtMainScreen() { machine.PushKey(kEsc); }

  // The row of the first appearance of a text on the screen, 0 if none.
  int RowOf(const std::string& text) const {
    for (int row = 1; row <= 25; ++row) {
      if (machine.Row(row).find(text) != std::string::npos) return row;
    }
    return 0;
  }

  VirtualPlatform machine;
};

}  // namespace gk::testing
