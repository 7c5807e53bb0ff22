#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "platform/virtual/temporary_directory.h"
#include "tests/support/host_files.h"
#include "tests/support/pty_terminal.h"
#include "tests/support/run_command.h"
#include "tests/support/unprivileged_user.h"

namespace gk {
namespace {

namespace fs = std::filesystem;
using test::ExitCode;
using test::PressUntilExit;
using test::PtyTerminal;
using test::U8;
using testing::ReadHostFile;
using testing::RunCommand;
using testing::TemporaryUser;
using testing::WriteHostFile;

constexpr std::u32string_view kMapPrompt = U"Enter full path of the MAPS";
constexpr std::u32string_view kTitle = U"*** GORVASH KELBRUN Mapper v1.0 ***";

// The text of the settings record's first field, the game directory.
std::string StoredGameDirectory(const std::string& record) {
  return record.size() == 430 ? record.substr(1, static_cast<unsigned char>(record[0])) : "";
}

// A game directory with the game's files and maps, and the Mapper's own
// copy of the binary, which keeps its settings beside itself.
class SpinePtyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game_ = scratch_.Path() / "GAME";
    WriteHostFile(game_ / "GK.EXE", "game");
    WriteHostFile(game_ / "GORVASH.CFG",
                  "[Comm Setup]\r\nPlayerName = \"Ann\"\r\nRTSName = \"GK.RTS\"\r\n");
    fs::create_directories(game_ / "MAPS");
  }
  fs::path InstallMapper(const fs::path& directory) {
    fs::create_directories(directory);
    fs::copy_file(GK_MAPPER_BINARY, directory / "gkmapper");
    return directory / "gkmapper";
  }
  // The Mapper started in the directory, in a terminal of 80 by 25.
  static std::unique_ptr<PtyTerminal> Start(const fs::path& mapper, const fs::path& directory,
                                            const std::vector<std::string>& environment,
                                            const std::string& user = {}) {
    PtyTerminal::Options options;
    options.environment = environment;
    options.workingDirectory = directory.string();
    options.user = user;
    return std::make_unique<PtyTerminal>(mapper.string(), std::vector<std::string>{}, options);
  }
  std::vector<std::string> Environment() const {
    return {"HOME=" + scratch_.Path().string(),
            "XDG_DATA_HOME=" + (scratch_.Path() / "data").string(), "GKMAPPER_IPX="};
  }
  // From the first prompt to the end: the maps live with the game, the
  // screen after the prompts is left with Esc.
  void AnswerFirstRun(PtyTerminal& terminal) {
    ASSERT_TRUE(terminal.WaitForText(kMapPrompt)) << U8(terminal.ScreenText());
    EXPECT_FALSE(terminal.Shows(U"Enter full path of Gorvash Kelbrun"))
        << U8(terminal.ScreenText());
    terminal.Type(test::keys::kEnter);
    ASSERT_TRUE(terminal.WaitFor([&] { return !terminal.Shows(kMapPrompt); }))
        << U8(terminal.ScreenText());
    ASSERT_TRUE(terminal.WaitForText(kTitle)) << U8(terminal.ScreenText());
    EXPECT_EQ(PressUntilExit(terminal, test::keys::kEscape), 0) << U8(terminal.ScreenText());
  }

  gk::TemporaryDirectory scratch_;
  fs::path game_;
};

TEST_F(SpinePtyTest, FirstRunFromTheGameDirectory) {
  const fs::path mapper = InstallMapper(scratch_.Path() / "MAPPER");
  AnswerFirstRun(*Start(mapper, game_, Environment()));
  const std::string record = ReadHostFile(scratch_.Path() / "MAPPER" / "daverave.ini");
  ASSERT_EQ(record.size(), 430u);
  const std::string gameDirectory = StoredGameDirectory(record);
  EXPECT_EQ(gameDirectory.rfind("C:\\", 0), 0u) << gameDirectory;
  EXPECT_EQ(gameDirectory.substr(gameDirectory.size() - 5), "\\GAME") << gameDirectory;
  const std::string commit = ReadHostFile(gk::testing::AnyCase(game_ / "COMMIT.DAT"));
  EXPECT_NE(commit.find("\r\nVECTOR = ~\r\nSOCKETNUMBER = 0x8849\r\nINITSTRING"), std::string::npos)
      << commit;
}

TEST_F(SpinePtyTest, MissingGameConfigLeavesItsMessageOnTheScreen) {
  fs::remove(game_ / "GORVASH.CFG");
  const fs::path mapper = InstallMapper(scratch_.Path() / "MAPPER");
  const auto terminal = Start(mapper, game_, Environment());
  const auto status = terminal->WaitForExit();
  ASSERT_TRUE(status.has_value()) << "the Mapper did not end";
  EXPECT_EQ(ExitCode(*status), 0);
  EXPECT_TRUE(terminal->Shows(U"  GORVASH.CFG not found !")) << U8(terminal->ScreenText());
  EXPECT_FALSE(fs::exists(scratch_.Path() / "MAPPER" / "daverave.ini"));
}

// The demo game directory of the README's first command: the Mapper starts
// in it with the map prompt, and the game's configuration file keeps every
// line.
TEST_F(SpinePtyTest, DemoGameDirectoryStartsWithTheMapPrompt) {
  const fs::path demo = scratch_.Path() / "DEMO";
  const auto made = RunCommand({GK_MAKE_DEMO, demo.string()});
  ASSERT_EQ(made.exitCode, 0) << made.output << made.errors;
  const std::string config = ReadHostFile(demo / "GORVASH.CFG");
  const fs::path mapper = InstallMapper(scratch_.Path() / "MAPPER");
  AnswerFirstRun(*Start(mapper, demo, Environment()));
  EXPECT_EQ(ReadHostFile(demo / "GORVASH.CFG"), config);
  EXPECT_NE(config.find("PlayerName = \"Newcomer\"\r\n"), std::string::npos);
  EXPECT_EQ(
      StoredGameDirectory(ReadHostFile(scratch_.Path() / "MAPPER" / "daverave.ini")).substr(0, 3),
      "C:\\");
  EXPECT_EQ(RunCommand({GK_MAKE_DEMO, demo.string()}).exitCode, 1)
      << "never over a directory in use";
}

// An installed binary in a directory its user cannot write keeps its
// settings in the user's data directory.
TEST_F(SpinePtyTest, UnwritableBinaryDirectoryUsesThePerUserDataDirectory) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to create an unprivileged user";
  const fs::path home = scratch_.Path() / "home";
  fs::create_directories(home);
  const TemporaryUser temporaryUser("gkspine", home);
  if (!temporaryUser.Problem().empty()) GTEST_SKIP() << temporaryUser.Problem();
  const std::string& user = temporaryUser.Name();
  RunCommand({"chown", "-R", user, home.string(), game_.string()});
  const fs::path mapper = InstallMapper(scratch_.Path() / "bin");  // root's, 0755

  // No XDG_DATA_HOME: the data directory is the one below the home.
  AnswerFirstRun(*Start(mapper, game_, {"HOME=" + home.string()}, user));
  const fs::path stored = home / ".local" / "share" / "gkmapper" / "daverave.ini";
  EXPECT_EQ(ReadHostFile(stored).size(), 430u);
  EXPECT_FALSE(fs::exists(scratch_.Path() / "bin" / "daverave.ini"));
  EXPECT_TRUE(fs::exists(gk::testing::AnyCase(game_ / "COMMIT.DAT")));
}

}  // namespace
}  // namespace gk
