#include "tests/support/mapper_machine.h"

#include "settings/mapper_settings.h"
#include "tests/host/terminal/vga_colours.h"
#include "tests/support/host_files.h"
#include "tests/support/sample_settings.h"

namespace gk::pty {

using namespace std::chrono_literals;

namespace {

// The DOS path of a host path on drive C: (the host root), when each of its
// names is a plain 8.3 name.
std::string DosPath(const std::filesystem::path& path, bool& plain) {
  std::string dos = "C:";
  plain = true;
  for (const auto& part : path.relative_path()) {
    const std::string name = part.string();
    plain = plain && !name.empty() && name.size() <= 8 && name.find('.') == std::string::npos;
    dos += "\\" + name;
  }
  return dos;
}

}  // namespace

MapperMachine::MapperMachine() {
  const std::filesystem::path& root = root_.Path();
  bool plain = false;
  const std::string dosRoot = DosPath(root, plain);
  if (!plain) {
    problem_ = "the temporary directory " + root.string() + " has no plain DOS name";
    return;
  }
  game_ = root / "GAME";
  for (const char* directory : {"GAME", "MAPS", "BIN"}) {
    std::filesystem::create_directories(root / directory);
  }
  testing::WriteHostFile(game_ / "GK.EXE", "MZ");
  testing::WriteHostFile(
      game_ / "GORVASH.CFG",
      "[Setup]\r\nPlayerName = \"Ann\"\r\nScreenMode = 2\r\nScreenWidth = 320\r\n"
      "ScreenHeight = 200\r\n");
  // A copy of its own: the Mapper keeps its settings beside its executable.
  binary_ = root / "BIN" / "GKMAPPER";
  std::filesystem::copy_file(GK_MAPPER_BINARY, binary_);

  const MapperSettingsRecord record = testing::AnnsSettings(dosRoot + "\\GAME", dosRoot + "\\MAPS");
  testing::WriteHostFile(root / "BIN" / "daverave.ini",
                         std::string(reinterpret_cast<const char*>(&record), sizeof record));
}

std::unique_ptr<test::PtyTerminal> MapperMachine::StartInTerminal(int rows,
                                                                  const std::string& user) const {
  test::PtyTerminal::Options options;
  options.rows = rows;
  options.workingDirectory = game_.string();
  options.user = user;
  return std::make_unique<test::PtyTerminal>(binary_.string(), std::vector<std::string>{}, options);
}

bool WaitForMainScreen(test::PtyTerminal& terminal) {
  const bool shown = terminal.WaitFor([&] {
    return terminal.RowShows(1, U"*** GORVASH KELBRUN Mapper v1.0 ***") &&
           terminal.Background(1, 1) == test::vga::kBrown;
  });
  // The rest of the frame that coloured the first cell.
  terminal.Settle(100ms);
  return shown;
}

}  // namespace gk::pty
