// Fuzzes the descriptions file's lookup and rewrite with any file, map name and description.
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>

#include "fuzz/support/fuzz_support.h"
#include "settings/key_value_file.h"
#include "settings/session_state.h"
#include "usermaps/map_descriptions.h"
#include "usermaps/usermap_browser.h"

namespace gk::fuzz {

namespace {

// An input: a length byte and the map name, a length byte and the new
// description, then the file's content. Name and description hold no line
// ends, as the browser's input gives none.
struct Input {
  std::string name;
  std::string description;
  std::string content;
};

// A counted part without line ends.
std::string TakeLine(std::string_view& data, std::size_t limit) {
  std::string part = TakeCounted(data, limit);
  std::erase_if(part, [](char c) { return c == '\r' || c == '\n' || c == '\x1a'; });
  return part;
}

Input Parse(std::string_view data) {
  Input input;
  input.name = TakeLine(data, 13);
  input.description = TakeLine(data, 80);
  input.content = std::string(data);
  return input;
}

std::string Encode(const Input& input) {
  return Counted(input.name) + Counted(input.description) + input.content;
}

// The file as one written long ago, so that lookups go through the index.
void Age(const std::filesystem::path& file) {
  const timespec past[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
  utimensat(AT_FDCWD, file.c_str(), past, 0);
}

}  // namespace

std::vector<std::string> FuzzSeeds() {
  const std::string file =
      "[ARENA] The arena\r\n[SEWER] Down below [ARENA]\r\n[ZOO] Animals\r\n[ARENA] again\r\n";
  return {
      Encode({"ARENA", "A new text", file}),
      Encode({"SEWER", "", file}),
      Encode({"NEW", "First words", file + "\x1a" + "tail"}),
      Encode({"A]B", "odd", "[A]B] x\n[A] y\r[A]B]"}),
      Encode({"ZOO", "z", std::string(300, 'x') + "[ZOO] far\r\n[ZOO] near"}),
      Encode({"X", "  spaced  ", ""}),
  };
}

}  // namespace gk::fuzz

// The indexed lookup answers as a plain reading of the file does, before
// and after a rewrite; a stored description reads back; no temporary file
// stays.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace gk;
  using namespace gk::fuzz;
  const Input input = Parse(std::string_view(reinterpret_cast<const char*>(data), size));
  VirtualPlatform machine;
  ResetSettingsState();
  ResetUsermapsState();
  MapperDirectory = "C:\\MAPPER";
  const auto file = machine.HostPath("MAPPER/daverave.dsc");
  WriteFileBytes(file, input.content);
  Age(file);
  const std::string key = "[" + input.name + "]";
  const auto agree = [&](Platform& p, const char* what) {
    Require(MapDescription(p, input.name) == ReadKeyValue(p, DescriptionFileName(), key), what);
    Require(MapDescription(p, "ARENA") == ReadKeyValue(p, DescriptionFileName(), "[ARENA]"), what);
  };
  std::string stored;
  machine.Run([&](Platform& p) {
    agree(p, "the index answers as the file reads");
    SetMapDescription(p, input.name, input.description);
    stored = MapDescription(p, input.name);
  });
  if (!input.description.empty()) {
    const std::string line = (key + " " + input.description).substr(0, 255);
    Require(stored == WithoutTrailingSpaces(line.substr(key.size())),
            "a stored description reads back");
  } else {
    Require(stored.empty(), "a removed description reads as none");
  }
  Require(!std::filesystem::exists(machine.HostPath("MAPPER/daverave.666")), "no temporary left");
  Age(file);
  machine.Run([&](Platform& p) { agree(p, "the index answers as the rewritten file reads"); });
  return 0;
}
