// The whole Mapper on the virtual platform: a machine with the game, its maps and the Mapper.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"
#include "platform/virtual/virtual_platform.h"
#include "settings/files/current_directory.h"
#include "settings/mapper_settings.h"
#include "settings/session_state.h"
#include "shell/main_loop.h"
#include "shell/main_menu.h"
#include "shell/main_screen.h"
#include "shell/mapper_state.h"
#include "tests/support/golden_screen.h"
#include "tests/support/host_files.h"
#include "tests/support/sample_settings.h"
#include "textui/line_input.h"

namespace gk::testing {

inline constexpr std::uint8_t kEnter = key::kEnter;
inline constexpr std::uint8_t kEsc = key::kEsc;

// The letters of the attribute maps of the main screen and the screens that
// share its look (see golden_screen.h).
inline constexpr AttributeLegend kMainScreenLegend = {
    {' ', 0x07}, {'p', 0x1F}, {'t', 0x6E}, {'T', 0x6F}, {'l', 0x1A}, {'h', 0x1C},
    {'b', 0x1E}, {'v', 0x0F}, {'n', 0x08}, {'f', 0x19}, {'r', 0x8C}, {'c', 0x3F},
};

// A machine with the game in C:\GAME (GK.EXE, GORVASH.CFG with Ann's macros,
// a MAPS folder), maps in C:\MAPS, the Mapper in C:\MAPPER and an unrelated
// C:\ELSE to start from. Each test starts with the Mapper's state reset.
class MapperTest : public ::testing::Test {
 protected:
  MapperTest() {
    ResetMapperState();
    machine.process.ownPath = "C:\\MAPPER\\GKMAPPER.EXE";
    WriteFile("GAME/GK.EXE", "MZ");
    WriteFile("GAME/GORVASH.CFG", kGameConfig);
    WriteFile("MAPS/ARENA.MAP", std::string(26, '\0'));
    for (const char* directory : {"GAME/MAPS", "MAPPER", "ELSE"}) {
      std::filesystem::create_directories(machine.HostPath(directory));
    }
  }
  ~MapperTest() override { ResetMapperState(); }

  // The state a pass of the main loop leaves before it draws the main
  // screen: Ann's settings with the maps in C:\MAPS, no warp title.
  void StartAtMainScreen() {
    MapperDirectory = "C:\\MAPPER";
    BrowseDirectory = "C:\\MAPS\\";
    MapperSettings = AnnsSettings("C:\\GAME", "C:\\MAPS");
    WarpTitle = "none";
  }
  // A usermap chosen in the browser.
  void SelectArena() {
    MapperSettings.UsermapPath = "C:\\MAPS\\ARENA.MAP";
    MapperSettings.UsermapName = "ARENA";
    MapperSettings.Episode = "9";
  }

  // Files below C: by DOS-style relative paths; reading finds a name in
  // any case (the Mapper creates "commit.dat").
  void WriteFile(const std::string& relative, const std::string& content) {
    WriteHostFile(machine.HostPath(relative), content);
  }
  std::filesystem::path HostFile(const std::string& relative) const {
    return AnyCase(machine.HostPath(relative));
  }
  std::string ReadFile(const std::string& relative) const {
    return ReadHostFile(HostFile(relative));
  }
  std::vector<std::string> Lines(const std::string& relative) const {
    return HostLines(HostFile(relative));
  }
  bool HasLine(const std::string& relative, const std::string& line) const {
    for (const std::string& l : Lines(relative)) {
      if (l == line) return true;
    }
    return false;
  }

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

  // The main screen and its menu, as a pass of the main loop runs them.
  std::optional<int> RunMainScreen() {
    return machine.Run([](Platform& platform) {
      DrawMainScreen(platform);
      RunMainMenu(platform);
    });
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
  // Keys typed once the screen waits: a pause holds them back from the
  // keyboard flush before each wait for a decision. It must outlast
  // whatever passes between the flushes (a fade takes 443 ms).
  void Type(std::string_view keys, std::uint32_t pauseMs = 1) {
    machine.PushPause(pauseMs);
    machine.PushText(keys);
  }
  void TypeExtended(std::uint8_t scanCode, std::uint32_t pauseMs = 1) {
    machine.PushPause(pauseMs);
    machine.PushExtended(scanCode);
  }
  // Keys, then Esc to end the menu.
  std::optional<int> RunKeys(std::string_view keys) {
    Type(keys);
    machine.PushKey(kEsc);
    return RunMainScreen();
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
  // Each cell of the text from (column, row) holds it in this attribute.
  void ExpectText(int column, int row, std::string_view text, std::uint8_t attribute) {
    EXPECT_EQ(machine.Text(column, row, static_cast<int>(text.size())), text)
        << "at " << column << "," << row << "\n"
        << machine.Dump();
    for (int i = 0; i < static_cast<int>(text.size()); ++i) {
      EXPECT_EQ(machine.Attribute(column + i, row), attribute)
          << "attribute at " << column + i << "," << row;
    }
  }

  static constexpr const char* kGameConfig =
      "[Setup]\r\n"
      "PlayerName = \"Ann\"\r\n"
      "ScreenMode = 2\r\n"
      "ScreenWidth = 320\r\n"
      "ScreenHeight = 200\r\n"
      "GorvashMacro#0 = \"Hello\"\r\n"
      "GorvashMacro#1 = \"Run!\"\r\n"
      "GorvashMacro#2 = \"\"\r\n"
      "GorvashMacro#3 = \"Meet at the docks\"\r\n"
      "GorvashMacro#4 = \"4\"\r\n"
      "GorvashMacro#5 = \"5\"\r\n"
      "GorvashMacro#6 = \"6\"\r\n"
      "GorvashMacro#8 = \"8\"\r\n"
      "GorvashMacro#9 = \"9\"\r\n";

  VirtualPlatform machine;
};

// The whole Mapper as a pass of the main loop reaches its main screen.
class MainScreenTest : public MapperTest {
 protected:
  MainScreenTest() { StartAtMainScreen(); }
};

}  // namespace gk::testing
