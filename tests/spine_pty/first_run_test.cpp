#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/virtual/temporary_directory.h"
#include "tests/settings/host_files.h"
#include "tests/spine_pty/child_process.h"
#include "tests/spine_pty/tmux_session.h"

namespace gk {
namespace {

namespace fs = std::filesystem;
using testing::ReadHostFile;
using testing::RunCommand;
using testing::TmuxSession;
using testing::WriteHostFile;

constexpr const char* kMapPrompt = "Enter full path of the MAPS";
constexpr const char* kTitle = "*** GORVASH KELBRUN Mapper v1.0 ***";

// The text of the settings record's first field, the game directory.
std::string StoredGameDirectory(const std::string& record) {
  return record.size() == 430 ? record.substr(1, static_cast<unsigned char>(record[0])) : "";
}

// A game directory with the game's files and maps, and the Mapper's own
// copy of the binary, which keeps its settings beside itself.
class SpinePtyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (RunCommand({"tmux", "-V"}).status != 0) GTEST_SKIP() << "tmux is not installed";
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
    ASSERT_TRUE(tmux.WaitFor(kMapPrompt)) << tmux.Screen();
    EXPECT_EQ(tmux.Screen().find("Enter full path of Gorvash Kelbrun"), std::string::npos);
    tmux.Press("Enter");
    ASSERT_TRUE(tmux.WaitUntilGone(kMapPrompt)) << tmux.Screen();
    ASSERT_TRUE(tmux.WaitFor(kTitle)) << tmux.Screen();
    EXPECT_EQ(tmux.PressUntilExit("Escape"), 0) << tmux.Screen();
  }

  gk::TemporaryDirectory scratch_;
  fs::path game_;
};

TEST_F(SpinePtyTest, FirstRunFromTheGameDirectory) {
  const fs::path mapper = InstallMapper(scratch_.Path() / "MAPPER");
  TmuxSession tmux(scratch_.Path());
  ASSERT_TRUE(tmux.Start(game_, Environment(), mapper.string()));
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
  TmuxSession tmux(scratch_.Path());
  ASSERT_TRUE(tmux.Start(game_, Environment(), mapper.string()));
  EXPECT_EQ(tmux.WaitForExit(), 0);
  EXPECT_NE(tmux.Screen().find("  GORVASH.CFG not found !"), std::string::npos) << tmux.Screen();
  EXPECT_FALSE(fs::exists(scratch_.Path() / "MAPPER" / "daverave.ini"));
}

// The demo game directory of the README's first command: the Mapper starts
// in it with the map prompt, and the game's configuration file keeps every
// line.
TEST_F(SpinePtyTest, DemoGameDirectoryStartsWithTheMapPrompt) {
  const fs::path demo = scratch_.Path() / "DEMO";
  const auto made = RunCommand({GK_MAKE_DEMO, demo.string()});
  ASSERT_EQ(made.status, 0) << made.output;
  const std::string config = ReadHostFile(demo / "GORVASH.CFG");
  const fs::path mapper = InstallMapper(scratch_.Path() / "MAPPER");
  TmuxSession tmux(scratch_.Path());
  ASSERT_TRUE(tmux.Start(demo, Environment(), mapper.string()));
  AnswerFirstRun(tmux);
  EXPECT_EQ(ReadHostFile(demo / "GORVASH.CFG"), config);
  EXPECT_NE(config.find("PlayerName = \"Newcomer\"\r\n"), std::string::npos);
  EXPECT_EQ(
      StoredGameDirectory(ReadHostFile(scratch_.Path() / "MAPPER" / "daverave.ini")).substr(0, 3),
      "C:\\");
  EXPECT_EQ(RunCommand({GK_MAKE_DEMO, demo.string()}).status, 1) << "never over a directory in use";
}

// An installed binary in a directory its user cannot write keeps its
// settings in the user's data directory.
TEST_F(SpinePtyTest, UnwritableBinaryDirectoryUsesThePerUserDataDirectory) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to create an unprivileged user";
  const std::string user = "gkspine" + std::to_string(::getpid());
  const fs::path home = scratch_.Path() / "home";
  fs::create_directories(home);
  const auto added = RunCommand({"useradd", "-M", "-N", "-d", home.string(), user});
  if (added.status != 0) GTEST_SKIP() << "cannot create a user: " << added.output;
  struct UserRemoval {
    std::string name;
    ~UserRemoval() { RunCommand({"userdel", name}); }
  } removal{user};
  RunCommand({"chown", "-R", user, home.string(), game_.string()});
  const fs::path mapper = InstallMapper(scratch_.Path() / "bin");  // root's, 0755

  TmuxSession tmux(home, user);  // its files where the user may write
  ASSERT_TRUE(tmux.Start(game_, {"-u", "XDG_DATA_HOME", "HOME=" + home.string()}, mapper.string()))
      << tmux.Screen();
  AnswerFirstRun(tmux);
  const fs::path stored = home / ".local" / "share" / "gkmapper" / "daverave.ini";
  EXPECT_EQ(ReadHostFile(stored).size(), 430u);
  EXPECT_FALSE(fs::exists(scratch_.Path() / "bin" / "daverave.ini"));
  EXPECT_TRUE(fs::exists(gk::testing::AnyCase(game_ / "COMMIT.DAT")));
}

}  // namespace
}  // namespace gk
