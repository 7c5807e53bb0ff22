#include <cctype>
#include <filesystem>
#include <string>

#include "host_process_fixture.h"
#include "platform/host/devices/executable_search.h"
#include "tests/support/run_command.h"

namespace gk {
namespace {

namespace fs = std::filesystem;
using testing_support::HostProcessTest;

// DOS programs in a real, headless DOSBox, each run limited to a minute.
class DosProgram : public HostProcessTest {
 protected:
  void SetUp() override {
    HostProcessTest::SetUp();
    fs::create_directory(Path("tmp"));
    setenv("TMPDIR", Path("tmp").c_str(), 1);
    // DOSBox writes a default configuration into the home directory.
    fs::create_directory(Path("home"));
    if (const char* home = getenv("HOME")) savedHome_ = home;
    setenv("HOME", Path("home").c_str(), 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("GKMAPPER_DOSBOX", "timeout -k 5 60 dosbox", 1);
    unsetenv("GKMAPPER_IPX");
  }
  void TearDown() override {
    unsetenv("TMPDIR");
    setenv("HOME", savedHome_.c_str(), 1);
  }

  void RequireDosBox() {
    if (!FindExecutable("dosbox"))
      GTEST_SKIP() << "dosbox is not installed (Debian package dosbox)";
    if (!fs::exists(GK_TAILECHO_COM) || !fs::exists(GK_DOS_LAUNCHER))
      GTEST_SKIP() << "nasm is not installed: no DOS programs were built";
    fs::copy_file(GK_TAILECHO_COM, Path("TAILECHO.COM"));
  }

  // TAILECHO.OUT: the tail as DOS passed it, the handle of that file, then
  // the current directory.
  struct Echo {
    std::string tail;
    int handle = -1;
    std::string directory;
  };
  Echo Echoed(const fs::path& directory) const {
    std::ifstream in(directory / "TAILECHO.OUT", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), {});
    if (all.empty()) return {};
    const std::size_t length = static_cast<unsigned char>(all[0]);
    if (all.size() < 2 + length) return {};
    return {all.substr(1, length), static_cast<unsigned char>(all[1 + length]),
            all.substr(2 + length)};
  }

  bool TemporaryFilesLeft() const { return !fs::is_empty(Path("tmp")); }

  std::string savedHome_;
};

struct DosTailCase {
  const char* name;
  std::string tail;
  std::string arrives;
  std::string notice = {};  // what the console says first
};

void PrintTo(const DosTailCase& c, std::ostream* out) {
  *out << c.name;
}

class DosTail : public DosProgram, public ::testing::WithParamInterface<DosTailCase> {};

// DOSBox's shell would expand % and take <, > and | for itself; the
// launcher hands the tail to DOS EXEC as it is, cut to DOS's 126 bytes,
// and a cut is said on the console.
TEST_P(DosTail, ReachesTheProgramByteForByte) {
  RequireDosBox();
  Process().Execute("tailecho.com", GetParam().tail);
  EXPECT_EQ(console_.Row(1), GetParam().notice);
  const Echo echo = Echoed(scratch_.Path());
  EXPECT_EQ(echo.tail, GetParam().arrives);
  EXPECT_EQ(echo.directory, dosDirectory_);
  EXPECT_EQ(terminal_.calls, (std::vector<std::string>{"release", "reacquire"}));
  EXPECT_FALSE(TemporaryFilesLeft());
}

const std::string kLongTail = " " + std::string(140, 'x');

INSTANTIATE_TEST_SUITE_P(
    Tails, DosTail,
    ::testing::Values(DosTailCase{"redirections", " a%b <c >d |e", " a%b <c >d |e"},
                      DosTailCase{"quotes_and_more", " \"q\" %1 %% $(x) ;&^",
                                  " \"q\" %1 %% $(x) ;&^"},
                      DosTailCase{"empty", "", ""},
                      DosTailCase{"game_options", " -map C:\\MAPS\\ARENA.MAP /s2 /v1 /l3",
                                  " -map C:\\MAPS\\ARENA.MAP /s2 /v1 /l3"},
                      DosTailCase{"too_long", kLongTail, kLongTail.substr(0, 126),
                                  "Command line of TAILECHO.COM cut to the 126 characters DOS "
                                  "passes on"}),
    [](const ::testing::TestParamInfo<DosTailCase>& info) { return info.param.name; });

// Handles 0-4 are the standard devices; the launcher's own files are
// closed, so the program has every other handle, as under a DOS shell.
TEST_F(DosProgram, ProgramGetsTheFirstFreeHandleOfDos) {
  RequireDosBox();
  Process().Execute("tailecho.com", "");
  EXPECT_EQ(console_.Row(1), "");
  EXPECT_EQ(Echoed(scratch_.Path()).handle, 5);
}

TEST_F(DosProgram, BatchFileRunsThroughTheCommandInterpreter) {
  RequireDosBox();
  WriteFile("RUN.BAT", "@TAILECHO.COM %2 %1\r\n");
  Process().Execute("run.bat", " first second");
  EXPECT_EQ(console_.Row(1), "");
  EXPECT_EQ(Echoed(scratch_.Path()).tail, " second first");
}

TEST_F(DosProgram, StartsInTheCurrentDirectoryOfAnotherDrive) {
  RequireDosBox();
  fs::create_directories(Path("maps/EDIT"));
  fs::copy_file(Path("TAILECHO.COM"), Path("maps/EDIT/TAILECHO.COM"));
  files_ = std::make_unique<HostDosFiles>(
      std::vector<DriveMount>{{'C', "/"}, {'M', Path("maps").string()}}, 'M');
  ASSERT_EQ(files_->ChangeDirectory("EDIT"), kDosOk);
  Process().Execute("TAILECHO.COM", " x");
  EXPECT_EQ(console_.Row(1), "");
  EXPECT_EQ(Echoed(Path("maps/EDIT")).directory, "M:\\EDIT");
}

// A drive DOSBox cannot mount: DOS itself then reports why.
TEST_F(DosProgram, ErrorOfDosExecIsReported) {
  RequireDosBox();
  fs::create_directory(Path("odd%dir"));
  fs::copy_file(Path("TAILECHO.COM"), Path("odd%dir/TAILECHO.COM"));
  files_ = std::make_unique<HostDosFiles>(
      std::vector<DriveMount>{{'C', "/"}, {'D', Path("odd%dir").string()}}, 'D');
  Process().Execute("TAILECHO.COM", " x");
  EXPECT_EQ(console_.Row(1).rfind("Cannot start TAILECHO.COM: DOS error ", 0), 0u)
      << console_.Row(1);
  EXPECT_FALSE(fs::exists(Path("odd%dir/TAILECHO.OUT")));
  EXPECT_FALSE(TemporaryFilesLeft());
}

TEST_F(DosProgram, WithoutDosBoxOneLineSaysSo) {
  WriteFile("TINY.COM", "\xB4\x4C\xCD\x21");
  setenv("GKMAPPER_DOSBOX", "gk-no-such-dosbox -fullscreen", 1);
  Process().Execute("tiny.com", "");
  EXPECT_EQ(console_.Row(1), "Cannot start TINY.COM: DOSBox is not installed (gk-no-such-dosbox)");
  EXPECT_TRUE(terminal_.calls.empty());
}

TEST_F(DosProgram, WithoutTheLauncherOneLineSaysSo) {
  WriteFile("TINY.COM", "\xB4\x4C\xCD\x21");
  setenv("GKMAPPER_DOSBOX", "true", 1);
  HostProcess process(*files_, terminal_, console_.console, 0, nullptr,
                      "/nonexistent/gklaunch.com");
  process.Execute("tiny.com", "");
  EXPECT_EQ(console_.Row(1),
            "Cannot start TINY.COM: the DOS launcher is missing (/nonexistent/gklaunch.com)");
}

// DOSBox runs in its own temporary directory: a relative DOSBox command or
// temporary directory still names the same place there. The stand-in
// reports a run when it finds its configuration file.
struct RelativeCase {
  const char* variable;
  const char* target;  // in the scratch directory
};

void PrintTo(const RelativeCase& c, std::ostream* out) {
  *out << c.variable;
}

class RelativeSetting : public DosProgram, public ::testing::WithParamInterface<RelativeCase> {};

TEST_P(RelativeSetting, StillReachesDosBox) {
  WriteFile("TINY.COM", "\xB4\x4C\xCD\x21");
  WriteFile("fake-dosbox", "#!/bin/sh\n[ -f \"$2\" ] && printf 'R\\000' > RESULT.TXT\n");
  fs::permissions(Path("fake-dosbox"), fs::perms::owner_all);
  setenv("GKMAPPER_DOSBOX", Path("fake-dosbox").c_str(), 1);
  const fs::path target = fs::relative(Path(GetParam().target), fs::current_path());
  setenv(GetParam().variable, target.c_str(), 1);
  Process().Execute("tiny.com", "");
  EXPECT_EQ(console_.Row(1), "");
  EXPECT_FALSE(TemporaryFilesLeft());
}

INSTANTIATE_TEST_SUITE_P(Settings, RelativeSetting,
                         ::testing::Values(RelativeCase{"GKMAPPER_DOSBOX", "fake-dosbox"},
                                           RelativeCase{"TMPDIR", "tmp"}),
                         [](const ::testing::TestParamInfo<RelativeCase>& info) {
                           return std::string(info.param.variable);
                         });

// A "DOSBox" whose launcher started the program and then ended without a
// result, as when its window is closed during a game: the program ran.
TEST_F(DosProgram, DosBoxClosedWhileTheProgramRanIsNoFailure) {
  WriteFile("TINY.COM", "\xB4\x4C\xCD\x21");
  WriteFile("closed-dosbox", "#!/bin/sh\n: > RESULT.TXT\n");
  fs::permissions(Path("closed-dosbox"), fs::perms::owner_all);
  setenv("GKMAPPER_DOSBOX", Path("closed-dosbox").c_str(), 1);
  Process().Execute("tiny.com", "");
  EXPECT_EQ(console_.Row(1), "");
  EXPECT_EQ(terminal_.calls, (std::vector<std::string>{"release", "reacquire"}));
  EXPECT_FALSE(TemporaryFilesLeft());
  EXPECT_NE(Process().GetReturnCode().end, ProgramEnd::Normal) << "it never reported its end";
}

// The launcher reports the DOS program's exit code: a normal end with it.
TEST_F(DosProgram, ReturnCodeIsTheDosProgramsExitCode) {
  RequireDosBox();
  WriteFile("EXIT7.COM", "\xB8\x07\x4C\xCD\x21");  // mov ax, 4C07h; int 21h
  Process().Execute("exit7.com", "");
  EXPECT_EQ(Process().GetReturnCode().end, ProgramEnd::Normal);
  EXPECT_EQ(Process().GetReturnCode().code, 7);
}

// A "DOSBox" that ends at once: the log is kept for the user to read.
TEST_F(DosProgram, DosBoxThatNeverRanTheProgramKeepsItsLog) {
  WriteFile("TINY.COM", "\xB4\x4C\xCD\x21");
  setenv("GKMAPPER_DOSBOX", "true", 1);
  Process().Execute("tiny.com", "");
  const std::string line = console_.Row(1) + console_.Row(2);
  const std::string start = "Cannot start TINY.COM: DOSBox ended before starting it (see ";
  ASSERT_EQ(line.rfind(start, 0), 0u) << line;
  const std::string log = line.substr(start.size(), line.size() - start.size() - 1);
  EXPECT_TRUE(fs::exists(log)) << log;
  EXPECT_EQ(fs::path(log).parent_path().parent_path(), Path("tmp"));
}

// The player's own DOSBox settings, as DOSBox reports them to a batch file
// of the test: its primary configuration (where `dosbox -printconf` puts
// it), then a dosbox.conf in the game directory, then the Mapper's lines.
class PlayerSettings : public DosProgram {
 protected:
  void SetUp() override {
    DosProgram::SetUp();
    if (!FindExecutable("dosbox")) GTEST_SKIP() << "dosbox is not installed";
    if (!fs::exists(GK_DOS_LAUNCHER)) GTEST_SKIP() << "nasm is not installed: no launcher";
    WriteFile("PROBE.BAT",
              "@config -get cpu cycles > CYCLES.TXT\r\n@config -get dos umb > UMB.TXT\r\n");
    fs::create_directory(Path("game"));
    Process().SetGameDirectory(files_->DosPathOfHostPath(Path("game").string()));
  }
  // The primary configuration's path: DOSBox names it (and makes a default
  // one there, which the test then replaces).
  fs::path PrimaryConfiguration() {
    std::string named = gk::testing::RunCommand({*FindExecutable("dosbox"), "-printconf"}).output;
    while (!named.empty() && (named.back() == '\n' || named.back() == '\r')) named.pop_back();
    return named.substr(named.rfind('\n') + 1);
  }
  void WritePlayerFile(const std::string& content) {
    const fs::path primary = PrimaryConfiguration();
    ASSERT_FALSE(primary.empty());
    ASSERT_EQ(primary.string().rfind(Path("home").string(), 0), 0u) << primary;
    gk::testing::WriteHostFile(primary, content);
  }
  // What DOSBox reports for a key, blanks and line ends cut.
  std::string Reported(const char* file) const {
    std::string text = ReadFile(file);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    return text;
  }
};

TEST_F(PlayerSettings, AKeyOnlyInThePlayersFileReachesTheProgram) {
  WritePlayerFile("[cpu]\ncycles=fixed 1234\n[dos]\numb=false\n");
  Process().Execute("probe.bat", "");
  EXPECT_EQ(console_.Row(1), "");
  EXPECT_EQ(Reported("CYCLES.TXT"), "fixed 1234");
  EXPECT_EQ(Reported("UMB.TXT"), "false");
}

TEST_F(PlayerSettings, TheGameDirectorysFileWinsForTheSameKey) {
  WritePlayerFile("[cpu]\ncycles=fixed 1234\n[dos]\numb=false\n");
  gk::testing::WriteHostFile(Path("game") / "DOSBox.conf", "[cpu]\ncycles=fixed 4321\n");
  Process().Execute("probe.bat", "");
  EXPECT_EQ(Reported("CYCLES.TXT"), "fixed 4321");
  EXPECT_EQ(Reported("UMB.TXT"), "false") << "the player's other keys stay";
}

// The player's start-up batch would mount C: elsewhere and move there: the
// Mapper's mounts would fail and the program would run on the player's drive.
TEST_F(PlayerSettings, TheStartUpBatchOfThePlayersFilesIsNotRun) {
  fs::create_directory(Path("elsewhere"));
  WritePlayerFile("[cpu]\ncycles=fixed 1234\n[autoexec]\nmount c \"" + Path("elsewhere").string() +
                  "\"\nc:\necho player > PLAYER.TXT\n");
  gk::testing::WriteHostFile(Path("game") / "dosbox.conf",
                             "[AutoExec]\necho game > GAME.TXT\n[cpu]\ncycles=fixed 999\n");
  Process().Execute("probe.bat", "");
  EXPECT_EQ(console_.Row(1), "");
  EXPECT_EQ(Reported("CYCLES.TXT"), "fixed 999") << "sections after the batch are read";
  EXPECT_TRUE(fs::is_empty(Path("elsewhere")));
  EXPECT_FALSE(fs::exists(Path("PLAYER.TXT")));
  EXPECT_FALSE(fs::exists(Path("GAME.TXT")));
  EXPECT_FALSE(fs::exists(Path("game") / "GAME.TXT"));
}

// A player without a primary configuration gets none made by the Mapper.
TEST_F(PlayerSettings, NoPrimaryConfigurationIsCreated) {
  Process().Execute("probe.bat", "");
  EXPECT_EQ(console_.Row(1), "");
  EXPECT_NE(Reported("CYCLES.TXT"), "");
  EXPECT_TRUE(fs::is_empty(Path("home")));
}

}  // namespace
}  // namespace gk
