// Stands in for GK.EXE, COMMIT.EXE and the map editors in the demo game
// directory: shows how the Mapper started it and what it would work on, and
// waits for Enter, as the real program keeps the terminal until it ends.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

namespace fs = std::filesystem;

namespace {

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// The entry of the current directory of that name in any case, as DOS finds it.
fs::path FindInCurrentDirectory(const std::string& name) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(".", error)) {
    if (Upper(entry.path().filename().string()) == Upper(name)) return entry.path();
  }
  return {};
}

// The lines of a key = value file that hold one of the keys (not comments),
// one a line.
void ShowSettings(const std::string& file, std::initializer_list<std::string_view> keys) {
  const fs::path path = FindInCurrentDirectory(file);
  std::ifstream in(path, std::ios::binary);
  if (!in) return;
  std::cout << file << ":\n";
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    for (std::string_view key : keys) {
      if (line.starts_with(key)) std::cout << "  " << line << "\n";
    }
  }
}

// An editor gets the map's name; the map lies in its directory.
void ActAsEditor(const std::string& mapName) {
  const fs::path map = FindInCurrentDirectory(mapName + ".MAP");
  std::error_code error;
  if (mapName.empty() || map.empty()) {
    std::cout << "No map " << mapName << ".MAP here.\n";
  } else {
    std::cout << "Editing " << map.filename().string() << " (" << fs::file_size(map, error)
              << " bytes).\n";
  }
  std::cout << "Type e and Enter to change the map, or Enter alone to leave it." << std::endl;
  std::string line;
  std::getline(std::cin, line);
  if (line == "e" && !map.empty()) {
    // Bytes behind the sprites: the map stays a valid map, one line longer.
    std::ofstream(map, std::ios::binary | std::ios::app) << "edited by the demo editor\n";
    std::cout << "Map changed: " << fs::file_size(map, error) << " bytes.\n";
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string name = Upper(fs::path(argc > 0 ? argv[0] : "program").filename().string());
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }
  std::cout << name << " (demo stand-in) started in " << fs::current_path().string() << "\n";
  std::cout << "Command line: " << (commandLine.empty() ? "(none)" : commandLine) << "\n";
  if (name == "COMMIT.EXE") ShowSettings("COMMIT.DAT", {"COMMTYPE", "NUMPLAYERS", "SOCKETNUMBER"});
  if (name == "GK.EXE")
    ShowSettings("GORVASH.CFG", {"PlayerName", "ScreenMode", "ScreenWidth", "ScreenHeight"});
  if (name == "GKBUILD.EXE" || name == "MAKEMAP.EXE") {
    ActAsEditor(argc > 1 ? argv[1] : "");
    return 0;
  }
  std::cout << "Press Enter to return to the Mapper." << std::endl;
  std::string line;
  std::getline(std::cin, line);
  return 0;
}
