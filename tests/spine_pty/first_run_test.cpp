#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/virtual/temporary_directory.h"
#include "tests/support/host_files.h"
#include "tests/support/run_command.h"
#include "tests/support/tmux_session.h"
#include "tests/support/unprivileged_user.h"

namespace gk {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using pty::TmuxSession;
using testing::ReadHostFile;
using testing::RunCommand;
using testing::TemporaryUser;
using testing::WriteHostFile;

constexpr const char* kMapPrompt = "Enter full path of the MAPS";
constexpr const char* kTitle = "*** GORVASH KELBRUN Mapper v1.0 ***";

// The text of the settings record's first field, the game directory.
std::string StoredGameDirectory(const std::string& record) {
  return record.size() == 430 ? record.substr(1, static_cast<unsigned char>(record[0])) : "";
}

// Presses the key again and again until the program ends: a screen drops
// the keys that come before it is ready for them.
std::optional<int> PressUntilExit(TmuxSession& tmux, const std::string& key) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (std::chrono::steady_clock::now() < deadline) {
    tmux.SendKeys({key});
    if (const auto code = tmux.WaitForExit(500ms)) return code;
  }
  return std::nullopt;
}

// A game directory with the game's files and maps, and the Mapper's own
// copy of the binary, which keeps its settings beside itself.
class SpinePtyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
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
  std::vector<std::string> Environment() const {
    return {"HOME=" + scratch_.Path().string(),
            "XDG_DATA_HOME=" + (scratch_.Path() / "data").string(), "GKMAPPER_IPX="};
  }
  // From the first prompt to the end: the maps live with the game, the
  // screen after the prompts is left with Esc.
  void AnswerFirstRun(TmuxSession& tmux) {
    const auto prompted = tmux.WaitForText(kMapPrompt);
    ASSERT_TRUE(prompted) << tmux.Capture().Text();
    EXPECT_FALSE(prompted->Shows("Enter full path of Gorvash Kelbrun")) << prompted->Text();
    tmux.SendKeys({"Enter"});
    ASSERT_TRUE(tmux.WaitUntilGone(kMapPrompt)) << tmux.Capture().Text();
    ASSERT_TRUE(tmux.WaitForText(kTitle)) << tmux.Capture().Text();
    EXPECT_EQ(PressUntilExit(tmux, "Escape"), 0) << tmux.Capture().Text();
  }

  gk::TemporaryDirectory scratch_;
  fs::path game_;
};

TEST_F(SpinePtyTest, FirstRunFromTheGameDirectory) {
  const fs::path mapper = InstallMapper(scratch_.Path() / "MAPPER");
  TmuxSession tmux(80, 25, game_, {mapper.string()}, Environment());
  ASSERT_TRUE(tmux.Started()) << "tmux did not start the Mapper";
  AnswerFirstRun(tmux);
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
  TmuxSession tmux(80, 25, game_, {mapper.string()}, Environment());
  ASSERT_TRUE(tmux.Started()) << "tmux did not start the Mapper";
  EXPECT_EQ(tmux.WaitForExit(), 0);
  const pty::TerminalScreen screen = tmux.Capture();
  EXPECT_TRUE(screen.Shows("  GORVASH.CFG not found !")) << screen.Text();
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
  TmuxSession tmux(80, 25, demo, {mapper.string()}, Environment());
  ASSERT_TRUE(tmux.Started()) << "tmux did not start the Mapper";
  AnswerFirstRun(tmux);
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

  TmuxSession tmux(80, 25, game_, {mapper.string()}, {"XDG_DATA_HOME", "HOME=" + home.string()},
                   user);
  ASSERT_TRUE(tmux.Started()) << "tmux did not start the Mapper as " << user;
  AnswerFirstRun(tmux);
  const fs::path stored = home / ".local" / "share" / "gkmapper" / "daverave.ini";
  EXPECT_EQ(ReadHostFile(stored).size(), 430u);
  EXPECT_FALSE(fs::exists(scratch_.Path() / "bin" / "daverave.ini"));
  EXPECT_TRUE(fs::exists(gk::testing::AnyCase(game_ / "COMMIT.DAT")));
}

}  // namespace
}  // namespace gk
