// Fuzzes the key = value reader and the line rewriter with any file, key and line.
#include <algorithm>

#include "fuzz/support/fuzz_support.h"
#include "settings/key_value_file.h"

namespace gk::fuzz {

namespace {
// An input: a length byte and the key, a length byte and the new line,
// then the file's content.
struct Input {
  std::string key;
  std::string newLine;
  std::string content;
};

Input Parse(std::string_view data) {
  Input input;
  input.key = TakeCounted(data, 40);
  input.newLine = TakeCounted(data, 100);
  input.content = std::string(data);
  return input;
}

std::string Encode(const Input& input) {
  return Counted(input.key) + Counted(input.newLine) + input.content;
}

// A key that holds a line end or a 1Ah matches no line.
bool MatchesNoLine(std::string_view key) {
  return key.empty() || key.find_first_of("\r\n\x1a") != std::string_view::npos;
}
}  // namespace

std::vector<std::string> FuzzSeeds() {
  const std::string commit =
      "[Commit]\r\n; NUMPLAYERS\r\n; - 0..MAXPLAYERS\r\nCOMMTYPE = 3\r\nNUMPLAYERS = 2\r\n"
      "SOCKETNUMBER = 34889\r\nLAUNCHNAME = \"GK.EXE\"\r\n";
  return {
      Encode({"NUMPLAYERS =", "NUMPLAYERS = 4", commit}),
      Encode({"SOCKETNUMBER", "SOCKETNUMBER = 0x8849", commit}),
      Encode({"PlayerName", "PlayerName = \"Ann\"", "PlayerName = \"Bo\"\nScreenMode = 2\n"}),
      Encode({"Macro#3", "GorvashMacro#3 = \"Hi\"", "GorvashMacro#3 = \"x\"\rlast"}),
      Encode({"[MAP1]", "[MAP1] A map", "[MAP1] old\r\n\x1a\0tail\r\n"}),
      Encode({"K =", "K = 1", std::string(300, 'x') + "K = 2\r\nK = 3"}),
      Encode({"K", "K", ""}),
  };
}

}  // namespace gk::fuzz

// Reading never gives more than 255 characters or trailing spaces. A rewrite
// leaves no temporary file, keeps everything from the first 1Ah on, and
// with a key that matches no line changes nothing but an empty first line.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace gk;
  using namespace gk::fuzz;
  const Input input = Parse(std::string_view(reinterpret_cast<const char*>(data), size));
  VirtualPlatform machine;
  const auto file = machine.HostPath("GAME/COMMIT.DAT");
  WriteFileBytes(file, input.content);
  std::string value;
  machine.Run([&](Platform& p) {
    value = ReadKeyValue(p, "C:\\GAME\\COMMIT.DAT", input.key);
    ReplaceKeyLine(p, "C:\\GAME\\COMMIT.DAT", input.key, input.newLine);
  });
  Require(value.size() <= 255, "a value of at most 255 characters");
  Require(value.empty() || value.back() != ' ', "no trailing spaces");
  Require(!std::filesystem::exists(machine.HostPath("GAME/COMMIT.666")), "no temporary left");
  const std::string rewritten = ReadFileBytes(file);
  const std::size_t mark = input.content.find('\x1a');
  if (mark != std::string::npos) {
    const std::string tail = input.content.substr(mark);
    Require(rewritten.size() >= tail.size() &&
                rewritten.compare(rewritten.size() - tail.size(), tail.size(), tail) == 0,
            "everything from the first 1Ah kept");
  }
  if (MatchesNoLine(input.key)) {
    const bool emptyFirstLine = input.content.empty() || input.content[0] == '\x1a';
    Require(rewritten == (emptyFirstLine ? "\r\n" + input.content : input.content),
            "a rewrite without a match changes nothing");
  }
  return 0;
}
