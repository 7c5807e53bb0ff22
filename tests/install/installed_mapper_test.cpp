// The installed Mapper: its files in their places, and a first run from another directory.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/virtual/temporary_directory.h"
#include "tests/support/host_files.h"
#include "tests/support/pty_terminal.h"
#include "tests/support/run_command.h"
#include "tests/support/unprivileged_user.h"

namespace gk::test {
namespace {

namespace fs = std::filesystem;
using gk::testing::ReadHostFile;
using gk::testing::RunCommand;
using gk::testing::TemporaryUser;
using gk::testing::WriteHostFile;

// The files of an installation, relative to its prefix.
void ExpectInstalledLayout(const fs::path& prefix) {
  for (const char* file : {"bin/gkmapper", "lib/gkmapper/gklaunch.com",
                           "share/man/man1/gkmapper.1.gz", "share/doc/gkmapper/README.md",
                           "share/doc/gkmapper/copyright", "share/doc/gkmapper/changelog.gz"}) {
    EXPECT_TRUE(fs::is_regular_file(prefix / file)) << prefix / file;
  }
  EXPECT_EQ(access((prefix / "bin" / "gkmapper").c_str(), X_OK), 0);
}

// Starts the installed Mapper from a game directory of its own, answers
// the first run's map prompt, sees the main screen and leaves it with Esc.
// As root it runs as a user of its own, who cannot write beside the
// program, so its settings go to the user's data directory.
void FirstRunToTheMainScreen(const fs::path& mapper) {
  TemporaryDirectory scratch;
  const fs::path game = scratch.Path() / "GAME";
  const fs::path home = scratch.Path() / "HOME";
  WriteHostFile(game / "GK.EXE", "game");
  WriteHostFile(game / "GORVASH.CFG",
                "[Comm Setup]\r\nPlayerName = \"Ann\"\r\nRTSName = \"GK.RTS\"\r\n");
  fs::create_directories(game / "MAPS");
  fs::create_directories(home);

  const std::vector<std::string> environment{
      "HOME=" + home.string(), "XDG_DATA_HOME=" + (home / "data").string(),
      "XDG_CONFIG_HOME=" + (home / "config").string(), "GKMAPPER_IPX="};
  std::optional<TemporaryUser> user;
  PtyTerminal::Options options;
  if (geteuid() == 0) {
    user.emplace("gkinst", home);
    ASSERT_TRUE(user->Problem().empty()) << user->Problem();
    RunCommand({"chown", "-R", user->Name(), home.string(), game.string()});
    options.user = user->Name();
  }
  options.columns = 80;
  options.rows = 24;
  options.workingDirectory = game.string();
  options.environment = environment;
  PtyTerminal terminal(mapper.string(), {}, options);

  ASSERT_TRUE(terminal.WaitForText(U"Enter full path of the MAPS")) << U8(terminal.ScreenText());
  terminal.Type("\r");
  ASSERT_TRUE(terminal.WaitForText(U"*** GORVASH KELBRUN Mapper v1.0 ***"))
      << U8(terminal.ScreenText());
  const auto code = PressUntilExit(terminal, keys::kEscape);
  ASSERT_TRUE(code.has_value()) << U8(terminal.ScreenText());
  EXPECT_EQ(*code, 0);

  const bool besideProgram = !user && access(mapper.parent_path().c_str(), W_OK) == 0;
  const fs::path settings = besideProgram ? mapper.parent_path() : home / "data" / "gkmapper";
  EXPECT_EQ(ReadHostFile(settings / "daverave.ini").size(), 430u) << settings;
  if (!besideProgram) {
    EXPECT_FALSE(fs::exists(mapper.parent_path() / "daverave.ini"));
  }
}

TEST(InstalledMapper, InstallsIntoAPrefixAndRunsFromAnotherDirectory) {
  TemporaryDirectory prefix;
  const auto installed = RunCommand(
      {GK_CMAKE_COMMAND, "--install", GK_BINARY_DIR, "--prefix", prefix.Path().string()});
  ASSERT_EQ(installed.exitCode, 0) << installed.output << installed.errors;
  ExpectInstalledLayout(prefix.Path());
  FirstRunToTheMainScreen(prefix.Path() / "bin" / "gkmapper");
}

// The package's program, as tools/check-package.sh installs it.
TEST(InstalledMapper, InstalledElsewhereRunsFromAnotherDirectory) {
  const char* mapper = std::getenv("GK_INSTALLED_MAPPER");
  if (mapper == nullptr || *mapper == '\0') GTEST_SKIP() << "GK_INSTALLED_MAPPER is not set";
  ExpectInstalledLayout(fs::path(mapper).parent_path().parent_path());
  FirstRunToTheMainScreen(mapper);
}

}  // namespace
}  // namespace gk::test
