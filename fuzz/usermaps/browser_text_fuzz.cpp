// Fuzzes the screen's text path from host bytes to cells: a map of any host name with a
// description of any bytes, shown by the usermap browser.
#include <algorithm>

#include "fuzz/support/fuzz_support.h"
#include "platform/keyboard.h"
#include "settings/mapper_settings.h"
#include "settings/session_state.h"
#include "usermaps/map_list.h"
#include "usermaps/usermap_browser.h"

namespace gk::fuzz {

namespace {

// An input: a length byte and the host name of the map (".map" follows),
// then its description. The name holds no NUL and no slash, which no host
// name can, and no backslash, which DOS paths cannot hold; the description
// no line end.
struct Input {
  std::string name;
  std::string description;
};

Input Parse(std::string_view data) {
  Input input;
  input.name = TakeCounted(data, 24);
  std::erase_if(input.name, [](char c) { return c == '\0' || c == '/' || c == '\\'; });
  input.description = std::string(data.substr(0, 300));
  std::erase_if(input.description, [](char c) { return c == '\r' || c == '\n' || c == '\x1a'; });
  return input;
}

std::string Encode(const Input& input) {
  return Counted(input.name) + input.description;
}

std::string RowsFrom(TextMemory& text, int first) {
  std::string characters;
  for (int row = first; row <= text.rows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      characters += static_cast<char>(text.Character(column, row));
    }
  }
  return characters;
}

}  // namespace

std::vector<std::string> FuzzSeeds() {
  return {
      Encode({"ARENA", "The arena"}),
      Encode({"B\aL", "bell \a, backspace \b, escape \x1b[2J, tab \t"}),
      Encode({"The Long Hall of Echoes", std::string(120, '\xdb')}),
      Encode({"caf\xc3\xa9", "\xc3\xa9t\xc3\xa9 \xe2\x94\x80"}),
      Encode({"x", ""}),
  };
}

}  // namespace gk::fuzz

// Moving onto the map changes no character below the information line, and
// that line holds the description's bytes (or the name's) as they are, each
// in its own cell, centred as the bar centres them.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace gk;
  using namespace gk::fuzz;
  const Input input = Parse(std::string_view(reinterpret_cast<const char*>(data), size));
  if (input.name.empty() || input.name == "." || input.name == "..") return 0;
  VirtualPlatform machine;
  ResetSettingsState();
  ResetUsermapsState();
  MapperDirectory = "C:\\MAPPER";
  MapperSettings.MapDirectory = "C:\\MAPS";
  MapperSettings.MapRootDirectory = "C:\\MAPS";
  BrowseDirectory = "C:\\MAPS\\";
  MapperSettings.UsermapName = "none";
  WriteFileBytes(machine.HostPath("MAPS/" + input.name + ".map"),
                 std::string("\x07\0\0\0", 4) + std::string(22, '\0'));
  std::filesystem::create_directories(machine.HostPath("MAPPER"));
  machine.Run([](Platform& p) { ScanMapDirectory(p); });
  if (MapList.MapCount != 1) return 0;  // a name the map search does not match
  const std::string fileName = MapList.MapNames[0].Str();
  const std::string mapName = fileName.substr(0, fileName.size() - 4);
  const std::string key = "[" + mapName + "]";
  WriteFileBytes(machine.HostPath("MAPPER/daverave.dsc"), key + " " + input.description + "\r\n");
  // A key with a line end or a 1Ah in it matches no line.
  const bool matches = key.find_first_of("\r\n\x1a") == std::string::npos;
  const std::string value =
      matches
          ? WithoutTrailingSpaces((key + " " + input.description).substr(0, 255).substr(key.size()))
          : std::string();
  // An undescribed map shows its long host name (without ".map") where it
  // is listed under an alias, as the file services give it.
  std::string shown = value;
  if (shown.empty()) {
    shown = machine.platform().files.LongNameOf("C:\\MAPS\\" + fileName);
    if (shown.empty()) shown = mapName;
    if (shown.size() > 4 && shown.ends_with(".map")) shown.resize(shown.size() - 4);
    shown = shown.substr(0, 72);
  }
  const std::string line = (shown + " [1 Kb]").substr(0, 79);

  std::string below;
  machine.PushPause(1);
  machine.PushCheck([&] { below = RowsFrom(machine.display.text, 2); });
  machine.PushExtended(scan::kDown);
  machine.PushCheck([&] {
    TextMemory& text = machine.display.text;
    Require(RowsFrom(text, 2) == below, "no character below the information line changes");
    const int first = 40 - static_cast<int>(line.size()) / 2;
    for (std::size_t i = 0; i < line.size(); ++i) {
      Require(text.Character(first + static_cast<int>(i), 1) == static_cast<std::uint8_t>(line[i]),
              "every byte of the line in its own cell");
    }
  });
  machine.PushPause(1);
  machine.PushKey(key::kEsc);
  const std::optional<int> ended = machine.Run([](Platform& p) {
    ScanMapDirectory(p);
    ShowUsermapBrowser(p);
  });
  Require(!ended, "the browser never ends the Mapper");
  return 0;
}
