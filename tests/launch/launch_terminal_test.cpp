// The built Mapper in a pseudo-terminal starting real programs: native
// stand-ins of the game, COMMIT and the map editor, and a DOS stand-in of the
// game in a headless DOSBox.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/host/devices/executable_search.h"
#include "platform/host/dosfs/host_dos_files.h"
#include "settings/mapper_settings.h"
#include "tests/host/ipx/tunnel_processes.h"
#include "tests/support/host_files.h"
#include "tests/support/mapper_machine.h"
#include "tests/support/pty_terminal.h"
#include "tests/support/sample_settings.h"

namespace gk::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ReadHostFile;
using testing::WriteHostFile;

constexpr const char* kF2 = "\x1bOQ";
constexpr const char* kF3 = "\x1bOR";
constexpr const char* kF4 = "\x1bOS";

// A valid map of no sectors with `sprites` sprites: its size tells it apart.
std::string MapOfSize(int sprites) {
  std::string map(26, '\0');
  map[0] = 7;
  map[24] = static_cast<char>(sprites);
  return map + std::string(44 * sprites, '\0');
}

// The game directory, its maps and the Mapper, started in a terminal of its
// own from the game directory.
class LaunchInTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!machine.Problem().empty()) GTEST_SKIP() << machine.Problem();
    root = machine.GameDirectory().parent_path();
    fs::create_directories(root / "BUILD");
    WriteHostFile(root / "MAPS" / "ARENA.MAP", MapOfSize(0));
    settings = testing::AnnsSettings(Dos(root / "GAME"), Dos(root / "MAPS"));
  }

  // The DOS path of a host path, as the Mapper's drive C: (the host root)
  // shows it, 8.3 aliases included.
  static std::string Dos(const fs::path& path) {
    HostDosFiles files({{'C', "/"}});
    return files.DosPathOfHostPath(path.string());
  }
  void InstallStandIn(const fs::path& target) {
    fs::copy_file(GK_DEMO_PROGRAM, target, fs::copy_options::overwrite_existing);
    fs::permissions(target, fs::perms::owner_all);
  }
  void StoreSettings() {
    WriteHostFile(root / "BIN" / "daverave.ini",
                  std::string(reinterpret_cast<const char*>(&settings), sizeof settings));
  }
  void Start(const std::vector<std::string>& parameters,
             std::vector<std::string> environment = {}) {
    StoreSettings();
    PtyTerminal::Options options;
    options.workingDirectory = machine.GameDirectory().string();
    environment.push_back("HOME=" + root.string());
    options.environment = environment;
    terminal = std::make_unique<PtyTerminal>(machine.Binary().string(), parameters, options);
    AtMainScreen();
  }
  // The main screen, faded in and its keyboard flushed.
  void AtMainScreen() {
    ASSERT_TRUE(terminal->WaitForText(U"*** GORVASH KELBRUN Mapper v1.0 ***")) << Screen();
    terminal->Settle(800ms);
  }
  // The restart prompt: the row it stands on.
  int RestartPromptRow(std::chrono::milliseconds limit = 10s) {
    if (!terminal->WaitForText(U"Press any key to restart Mapper", limit)) return 0;
    for (int row = 1; row <= terminal->Rows(); ++row) {
      if (terminal->RowText(row).find(U"Press any key to restart Mapper") != std::u32string::npos)
        return row;
    }
    return 0;
  }
  // The restart, then Esc at the main screen: the Mapper ends well.
  void RestartAndQuit() {
    terminal->Type(" ");
    AtMainScreen();
    EXPECT_TRUE(terminal->AlternateScreen());
    terminal->Type("\x1b");
    const auto status = terminal->WaitForExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << Screen();
  }
  // The last row that shows the text, 0 if none does.
  int LastRowOf(std::u32string_view text) const {
    for (int row = terminal->Rows(); row >= 1; --row) {
      if (terminal->RowText(row).find(text) != std::u32string::npos) return row;
    }
    return 0;
  }
  std::string Screen() const {
    const std::u32string text = terminal ? terminal->ScreenText() : U"";
    std::string out;
    for (char32_t c : text) out += c < 128 ? static_cast<char>(c) : '?';
    return out;
  }

  pty::MapperMachine machine;
  fs::path root;
  MapperSettingsRecord settings;
  std::unique_ptr<PtyTerminal> terminal;
};

TEST_F(LaunchInTerminal, GameStartsWithItsCommandLineAndThePromptFollowsItsOutput) {
  InstallStandIn(machine.GameDirectory() / "GK.EXE");
  Start({"-nosound", "-x"});
  const std::string game = fs::canonical(machine.GameDirectory()).string();
  const struct {
    const char* key;
    std::u32string commandLine;
  } starts[] = {{kF2, U"Command line: /s2 -nosound -x"},
                {kF3, U"Command line: /q2 /tx /s2 -nosound -x"}};
  for (const auto& start : starts) {
    terminal->Type(start.key);
    // The program writes on the terminal's normal screen, below the
    // Mapper's last line.
    int waitingRow = 0;
    ASSERT_TRUE(terminal->WaitFor([&] {
      waitingRow = LastRowOf(U"Press Enter to return to the Mapper.");
      return waitingRow > LastRowOf(start.commandLine) && LastRowOf(start.commandLine) > 0;
    })) << Screen();
    EXPECT_FALSE(terminal->AlternateScreen()) << "the terminal is the program's";
    EXPECT_TRUE(terminal->Modes().c_lflag & ICANON);
    EXPECT_TRUE(terminal->Shows(U"GK.EXE (demo stand-in) started in " + U32(game))) << Screen();
    terminal->Type("\r");
    // The program's last line ended, and the echo of the Enter it read: the
    // prompt starts one column right of where that left the cursor.
    const int promptRow = RestartPromptRow();
    ASSERT_EQ(promptRow, waitingRow + 2) << Screen();
    EXPECT_EQ(terminal->RowText(promptRow).substr(0, 33), U" Press any key to restart Mapper ");
    EXPECT_FALSE(terminal->AlternateScreen()) << "the prompt stays below the program's output";
    terminal->Type(" ");
    AtMainScreen();
    EXPECT_TRUE(terminal->AlternateScreen());
  }
  terminal->Type("\x1b");
  const auto status = terminal->WaitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
}

// The game of the machine is a DOS program ("MZ"), and the DOSBox named
// does not exist: one line says why, and the restart prompt follows it.
TEST_F(LaunchInTerminal, GameThatCannotStartLeavesALineAndThePrompt) {
  Start({}, {"GKMAPPER_DOSBOX=no-such-dosbox"});
  terminal->Type(kF2);
  const int promptRow = RestartPromptRow();
  ASSERT_NE(promptRow, 0) << Screen();
  EXPECT_EQ(terminal->RowText(promptRow - 1),
            U32("Cannot start GK.EXE: DOSBox is not installed (no-such-dosbox)") +
                std::u32string(80 - 61, U' '))
      << Screen();
  RestartAndQuit();
}

// F4 with DOSBox's tunnel server running, so that the IPX driver is
// present: COMMIT runs with the game's options and finds the network type.
TEST_F(LaunchInTerminal, NetworkStartRunsCommitWithTheNetworkType) {
  if (!FindExecutable("dosbox")) GTEST_SKIP() << "DOSBox is not installed";
  DosBoxTunnelServer server(root / "TUNNEL");
  ASSERT_TRUE(server.WaitUntilServing(std::chrono::seconds(20))) << "no tunnel server";
  InstallStandIn(machine.GameDirectory() / "COMMIT.EXE");
  WriteHostFile(machine.GameDirectory() / "COMMIT.DAT",
                "[Commit]\r\nCOMMTYPE = 1\r\nNUMPLAYERS = 2\r\nSOCKETNUMBER = 0x8849\r\n");
  Start({}, {server.Setting()});
  terminal->Type(kF4);
  ASSERT_TRUE(terminal->WaitForText(U"Press Enter to return to the Mapper.")) << Screen();
  const std::string game = fs::canonical(machine.GameDirectory()).string();
  EXPECT_TRUE(terminal->Shows(U"COMMIT.EXE (demo stand-in) started in " + U32(game))) << Screen();
  EXPECT_TRUE(terminal->Shows(U"Command line: /c1 /tx /s2")) << Screen();
  EXPECT_TRUE(terminal->Shows(U"COMMTYPE = 3")) << Screen();
  terminal->Type("\r");
  ASSERT_NE(RestartPromptRow(), 0) << Screen();
  EXPECT_NE(ReadHostFile(machine.GameDirectory() / "COMMIT.DAT").find("\r\nCOMMTYPE = 3\r\n"),
            std::string::npos);
  RestartAndQuit();
}

TEST_F(LaunchInTerminal, EditorChangesTheWorkingCopyAndTheChangeLandsInTheMap) {
  InstallStandIn(root / "BUILD" / "GKBUILD.EXE");
  settings.ExternalProgram = Dos(root / "BUILD") + "\\GKBUILD.EXE";
  settings.ExternalProgramName = "GKBUILD";
  settings.UsermapPath = Dos(root / "MAPS") + "\\ARENA.MAP";
  settings.UsermapName = "ARENA";
  Start({});
  terminal->Type("e");
  ASSERT_TRUE(terminal->WaitForText(U"Editing ARENA.MAP (26 bytes).")) << Screen();
  EXPECT_TRUE(terminal->Shows(U"Launching GKBUILD with Usermap: ARENA"));
  EXPECT_EQ(ReadHostFile(root / "BUILD" / "ARENA.MAP"), MapOfSize(0));
  terminal->Type("e\r");
  ASSERT_NE(RestartPromptRow(), 0) << Screen();
  EXPECT_EQ(ReadHostFile(root / "MAPS" / "ARENA.MAP"),
            MapOfSize(0) + "edited by the demo editor\n");
  EXPECT_FALSE(fs::exists(root / "BUILD" / "ARENA.MAP"));
  RestartAndQuit();
}

// The DOS stand-in of the game writes the command tail DOS gave it and the
// size of the map its -map names: the path resolves inside DOS, through the
// 8.3 alias of a long host name, and % and > reach it untouched.
TEST_F(LaunchInTerminal, DosGameGetsTheCommandLineByteForByteAndFindsTheMap) {
  if (!FindExecutable("dosbox")) GTEST_SKIP() << "DOSBox is not installed";
  if (!fs::exists(GK_MAPPROBE_COM) || !fs::exists(GK_DOS_LAUNCHER))
    GTEST_SKIP() << "nasm is not installed: no DOS programs were built";
  fs::copy_file(GK_MAPPROBE_COM, machine.GameDirectory() / "GK.EXE",
                fs::copy_options::overwrite_existing);
  fs::copy_file(GK_DOS_LAUNCHER, root / "BIN" / "gklaunch.com");
  const fs::path map = root / "MAPS" / "My Long Map Name.map";
  WriteHostFile(map, MapOfSize(3));
  const std::string dosMap = Dos(map);
  ASSERT_NE(dosMap.find("~1.MAP"), std::string::npos) << dosMap;
  settings.UsermapPath = dosMap;
  settings.UsermapName =
      dosMap.substr(dosMap.rfind('\\') + 1, dosMap.size() - dosMap.rfind('\\') - 5);
  Start({"%1", ">x"}, {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"});
  terminal->Type(kF2);
  ASSERT_NE(RestartPromptRow(60s), 0) << Screen();
  EXPECT_EQ(ReadHostFile(machine.GameDirectory() / "PROBE.OUT"),
            " -map " + dosMap + " /s2 %1 >x\r\n" + std::to_string(26 + 44 * 3));
  for (const char* stray : {"x", "X", "1"})
    EXPECT_FALSE(fs::exists(machine.GameDirectory() / stray)) << stray;
  RestartAndQuit();
}

}  // namespace
}  // namespace gk::test
