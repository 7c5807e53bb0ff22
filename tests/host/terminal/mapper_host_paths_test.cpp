// The Mapper itself with host paths at its prompts and its host settings file, in a real terminal.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/host/dosfs/host_dos_files.h"
#include "platform/host/terminal/cp437.h"
#include "platform/virtual/temporary_directory.h"
#include "tests/support/host_files.h"
#include "tests/support/pty_terminal.h"
#include "tests/support/run_command.h"

namespace gk::test {
namespace {

namespace fs = std::filesystem;
using gk::testing::ReadHostFile;
using gk::testing::WriteHostFile;

constexpr std::u32string_view kMapPrompt = U"Enter full path of the MAPS";
constexpr std::u32string_view kMainTitle = U"F2 SinglePlay";
constexpr std::string_view kEsc = "\x1b";
constexpr std::string_view kF2 = "\x1bOQ";
constexpr std::string_view kF12 = "\x1b[24~";
constexpr std::string_view kAltS = "\x1bs";

// The screen's text for a failure message.
std::string U8(std::u32string_view text) {
  std::string bytes;
  for (char32_t character : text) AppendUtf8(character, bytes);
  return bytes;
}

// A demo game directory with the stand-in game, a home, and the Mapper's
// own copy, which keeps its settings beside itself.
class MapperHostPathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    demo_ = scratch_.Path() / "DEMO";
    const auto made = gk::testing::RunCommand({GK_MAKE_DEMO, demo_.string()});
    ASSERT_EQ(made.exitCode, 0) << made.output << made.errors;
    fs::create_directories(Home());
  }
  fs::path Home() const { return scratch_.Path() / "home"; }
  fs::path SettingsFile() const { return Home() / ".config" / "gkmapper" / "gkmapper.conf"; }
  std::string StoredSettings() const {
    return ReadHostFile(fs::path(mapper_.Directory()) / "daverave.ini");
  }
  // The DOS form of a host directory, as the Mapper's drive C: shows it.
  static std::string DosForm(const fs::path& hostPath) {
    HostDosFiles files({{'C', "/"}});
    return files.DosPathOfHostPath(hostPath.string());
  }
  PtyTerminal::Options Options(std::vector<std::string> environment = {"GKMAPPER_IPX="}) const {
    PtyTerminal::Options options;
    options.workingDirectory = demo_.string();
    options.environment = std::move(environment);
    options.environment.push_back("HOME=" + Home().string());
    options.environment.push_back("XDG_DATA_HOME=" + (scratch_.Path() / "data").string());
    return options;
  }
  // Types the key, again each second until the text shows: a screen drops
  // the keys that come before it is ready for them.
  static bool TypeUntil(PtyTerminal& terminal, std::string_view keys, std::u32string_view text) {
    for (int attempt = 0; attempt < 10; ++attempt) {
      terminal.Type(keys);
      if (terminal.WaitForText(text, std::chrono::seconds(1))) return true;
    }
    return false;
  }

  TemporaryDirectory scratch_;
  fs::path demo_;
  ProgramCopy mapper_{GK_MAPPER_BINARY};
};

// A Linux path with blanks and long names at the first run's map prompt is
// stored, shown and passed on in its DOS form.
TEST_F(MapperHostPathsTest, FirstRunMapPromptTakesALinuxPathInItsDosForm) {
  const fs::path maps = scratch_.Path() / "Gorvash Games" / "User Maps Collection";
  fs::create_directories(maps);
  fs::copy_file(demo_ / "MAPS" / "ARENA.MAP", maps / "ARENA.MAP");
  const std::string dosMaps = DosForm(scratch_.Path()) + "\\GORVAS~1\\USERMA~1";

  PtyTerminal terminal(mapper_.Path(), {}, Options());
  ASSERT_TRUE(terminal.WaitForText(kMapPrompt)) << U8(terminal.ScreenText());
  terminal.Settle();
  terminal.Type(maps.string() + "\r");
  ASSERT_TRUE(terminal.WaitForText(kMainTitle)) << U8(terminal.ScreenText());

  ASSERT_TRUE(TypeUntil(terminal, "u", U32(" Directory: " + dosMaps))) << U8(terminal.ScreenText());
  ASSERT_TRUE(TypeUntil(terminal, "a", U" ARENA [")) << U8(terminal.ScreenText());
  terminal.Settle();
  terminal.Type("\r");
  ASSERT_TRUE(terminal.WaitForText(kMainTitle));
  terminal.Settle(500ms);
  ASSERT_TRUE(TypeUntil(terminal, kF2, U32("-map " + dosMaps + "\\ARENA.MAP")))
      << U8(terminal.ScreenText());
  EXPECT_NE(StoredSettings().find(dosMaps), std::string::npos);
}

// "~/" is the home; a missing last directory is made under its host name,
// and a path too long for DOS even as aliases is refused, nothing made.
TEST_F(MapperHostPathsTest, HomePathsNewDirectoriesAndPathsTooLongForDos) {
  std::string deep = "~";
  for (int level = 0; level < 14; ++level) deep += "/a b";
  fs::create_directories(Home() / deep.substr(2));

  PtyTerminal terminal(mapper_.Path(), {}, Options());
  ASSERT_TRUE(terminal.WaitForText(kMapPrompt)) << U8(terminal.ScreenText());
  terminal.Settle();
  terminal.Type(deep + "/a b\r");
  ASSERT_TRUE(terminal.WaitForText(U"Too long for DOS: at most 66 characters, as DOS names it"))
      << U8(terminal.ScreenText());
  EXPECT_TRUE(fs::is_empty(Home() / deep.substr(2)));

  terminal.Settle(3000ms);  // the refusal's pause, then the prompt again
  ASSERT_TRUE(terminal.WaitForText(kMapPrompt));
  terminal.Type("~/New Maps\r");
  ASSERT_TRUE(terminal.WaitForText(U"Directory ~/New Maps does not exist !"))
      << U8(terminal.ScreenText());
  terminal.Type("y");
  ASSERT_TRUE(terminal.WaitForText(kMainTitle)) << U8(terminal.ScreenText());
  EXPECT_TRUE(fs::is_directory(Home() / "New Maps"));
  EXPECT_TRUE(TypeUntil(terminal, "u", U32(" Directory: " + DosForm(Home()) + "\\NEWMAP~1")))
      << U8(terminal.ScreenText());
}

// A drive given in the settings file is there at every start, with no
// environment variable. F12 in the preview of the main screen's Tab saves
// the picture beside the map, though the map's drive is not the current one.
TEST_F(MapperHostPathsTest, ADriveOfTheSettingsFileHoldsAcrossStarts) {
  const fs::path maps = scratch_.Path() / "Gorvash Games" / "User Maps";
  fs::create_directories(maps);
  fs::copy_file(demo_ / "MAPS" / "ARENA.MAP", maps / "ARENA.MAP");
  WriteHostFile(SettingsFile(), "# my drives\ndrives = M=" + maps.string() + "\n");
  {
    PtyTerminal terminal(mapper_.Path(), {}, Options({}));
    ASSERT_TRUE(terminal.WaitForText(kMapPrompt)) << U8(terminal.ScreenText());
    terminal.Settle();
    terminal.Type("M:\r");
    ASSERT_TRUE(terminal.WaitForText(kMainTitle)) << U8(terminal.ScreenText());
    ASSERT_TRUE(PressUntilExit(terminal, kEsc).has_value());
  }
  PtyTerminal terminal(mapper_.Path(), {}, Options({}));
  ASSERT_TRUE(terminal.WaitForText(kMainTitle)) << U8(terminal.ScreenText());
  EXPECT_FALSE(terminal.Shows(U"Map-Directory has changed !"));
  EXPECT_NE(StoredSettings().find("\x02M:"), std::string::npos);
  // M: holds the map in its root, where the cursor starts.
  ASSERT_TRUE(TypeUntil(terminal, "u", U" ARENA [")) << U8(terminal.ScreenText());
  terminal.Settle();
  terminal.Type("\r");
  ASSERT_TRUE(terminal.WaitForText(kMainTitle));
  terminal.Settle(500ms);
  terminal.Type("\t");
  terminal.Settle(1000ms);
  terminal.Type(kF12);
  terminal.Settle(500ms);
  EXPECT_TRUE(fs::exists(maps / "SHOT0001.PNG"));
  EXPECT_FALSE(fs::exists(demo_ / "SHOT0001.PNG"));
  EXPECT_FALSE(fs::exists(fs::path(mapper_.Directory()) / "SHOT0001.PNG"));
}

// An empty GKMAPPER_IPX leaves the file's server in force; when no server
// answers, the line after the Mapper's end names it and where it was set.
TEST_F(MapperHostPathsTest, TheLineAfterTheEndNamesTheServerThatDidNotAnswer) {
  WriteHostFile(SettingsFile(), "\n  ipx = 127.0.0.1:9  \n");
  PtyTerminal terminal(mapper_.Path(), {}, Options({"GKMAPPER_IPX="}));
  ASSERT_TRUE(terminal.WaitForText(kMapPrompt)) << U8(terminal.ScreenText());
  terminal.Settle();
  terminal.Type("\r");
  ASSERT_TRUE(terminal.WaitForText(kMainTitle)) << U8(terminal.ScreenText());
  ASSERT_TRUE(TypeUntil(terminal, kAltS, U"IPX not loaded !")) << U8(terminal.ScreenText());
  terminal.Settle(2500ms);
  const auto status = PressUntilExit(terminal, kEsc);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, 0);
  EXPECT_NE(terminal.Output().find("IPX: the tunnel server 127.0.0.1:9 did not answer (set in " +
                                   SettingsFile().string() + ":2)"),
            std::string::npos)
      << U8(terminal.ScreenText());
}

// A key the Mapper does not know stops it before it takes the screen.
TEST_F(MapperHostPathsTest, AnUnknownKeyStopsTheMapperWithItsFileAndLine) {
  WriteHostFile(SettingsFile(), "# colours\ncolour = blue\n");
  PtyTerminal terminal(mapper_.Path(), {}, Options());
  const auto status = terminal.WaitForExit();
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1);
  EXPECT_NE(terminal.Output().find("gkmapper: unknown setting \"colour\" in " +
                                   SettingsFile().string() + ":2"),
            std::string::npos)
      << terminal.Output();
  EXPECT_EQ(terminal.Output().find("\x1b[?1049h"), std::string::npos) << "the screen was taken";
}

}  // namespace
}  // namespace gk::test
