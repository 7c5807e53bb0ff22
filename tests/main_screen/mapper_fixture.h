#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/virtual/virtual_platform.h"
#include "settings/mapper_settings.h"
#include "settings/session_state.h"
#include "shell/main_menu.h"
#include "shell/main_screen.h"
#include "tests/sample_settings/sample_settings.h"
#include "textui/text_helpers.h"

namespace gk {

// A machine with the game in C:\GAME, maps in C:\MAPS and the Mapper in
// C:\MAPPER, and a settings record as a pass of the main loop leaves it.
class MapperFixture : public ::testing::Test {
 protected:
  MapperFixture() {
    ResetMapperState();
    vp.clock.SetTimeLimit(600'000);
    for (const char* directory : {"GAME", "MAPS", "MAPPER"}) {
      std::filesystem::create_directories(vp.HostPath(directory));
    }
    WriteFile("GAME/GK.EXE", "MZ");
    WriteFile("GAME/GORVASH.CFG", kGameConfig);
    WriteFile("MAPS/ARENA.MAP", std::string(26, '\0'));
    MapperDirectory = "C:\\MAPPER";
    BrowseDirectory = "C:\\MAPS\\";
    MapperSettings = testing::AnnsSettings("C:\\GAME", "C:\\MAPS");
    WarpTitle = "none";
  }

  // A usermap chosen in the browser.
  void SelectArena() {
    MapperSettings.UsermapPath = "C:\\MAPS\\ARENA.MAP";
    MapperSettings.UsermapName = "ARENA";
    MapperSettings.Episode = "9";
  }

  void WriteFile(const std::string& relative, const std::string& content) {
    std::ofstream(vp.HostPath(relative), std::ios::binary) << content;
  }
  // The host file of a relative path whose last name may differ in case
  // (the Mapper creates "commit.dat").
  std::filesystem::path HostFile(const std::string& relative) const {
    const std::filesystem::path path = vp.HostPath(relative);
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(path.parent_path(), error)) {
      if (SameText(entry.path().filename().string(), path.filename().string())) return entry;
    }
    return path;
  }
  std::string ReadFile(const std::string& relative) const {
    std::ifstream in(HostFile(relative), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // The lines of a CR LF text file.
  std::vector<std::string> Lines(const std::string& relative) const {
    std::vector<std::string> lines;
    const std::string text = ReadFile(relative);
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
      lines.push_back(text.substr(start, end - start));
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
  }
  bool HasLine(const std::string& relative, const std::string& line) const {
    for (const std::string& l : Lines(relative)) {
      if (l == line) return true;
    }
    return false;
  }

  // The main screen and its menu, as a pass of the main loop runs them.
  std::optional<int> RunMainScreen() {
    return vp.Run([](Platform& platform) {
      DrawMainScreen(platform);
      RunMainMenu(platform);
    });
  }
  // Keys typed once the screen waits: a pause holds them back from the
  // keyboard flush before each wait for a decision. It must outlast
  // whatever passes between the flushes (a fade takes 443 ms).
  void Type(std::string_view keys, std::uint32_t pauseMs = 1) {
    vp.PushPause(pauseMs);
    vp.PushText(keys);
  }
  void TypeExtended(std::uint8_t scanCode, std::uint32_t pauseMs = 1) {
    vp.PushPause(pauseMs);
    vp.PushExtended(scanCode);
  }
  // Keys, then Esc to end the menu.
  std::optional<int> RunKeys(std::string_view keys) {
    Type(keys);
    vp.PushKey(27);
    return RunMainScreen();
  }

  // Each cell of the text from (column, row) holds it in this attribute.
  void ExpectText(int column, int row, std::string_view text, std::uint8_t attribute) {
    EXPECT_EQ(vp.Text(column, row, static_cast<int>(text.size())), text)
        << "at " << column << "," << row << "\n"
        << vp.Dump();
    for (int i = 0; i < static_cast<int>(text.size()); ++i) {
      EXPECT_EQ(vp.Attribute(column + i, row), attribute)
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

  VirtualPlatform vp;
};

}  // namespace gk
