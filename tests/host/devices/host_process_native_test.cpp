/*
 * Starts real programs through Execute and judges the result from outside. A shell script records
 * what reached it in a file, which Shown() reads back once Execute has returned; environment
 * variables tell the script where to write and which descriptor to look for. Failed starts are
 * judged by the console line, the cursor and the terminal calls, and endings by GetReturnCode.
 * Signal settings and environment variables belong to the whole test process, so tests that change
 * signals put them back.
 */
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "host_process_fixture.h"

namespace gk {
namespace {

using testing_support::HostProcessTest;

// Writes what it was started with: its directory, its ignored signals,
// whether a descriptor of the Mapper reached it, then each argument.
constexpr const char* kShowScript =
    "#!/bin/sh\n"
    "{\n"
    "  pwd -P\n"
    "  grep '^SigIgn' /proc/$$/status\n"
    "  if [ -e /proc/$$/fd/$GK_LEAK_FD ]; then echo leaked; else echo closed; fi\n"
    "  for word in \"$@\"; do printf '[%s]\\n' \"$word\"; done\n"
    "} > \"$GK_SHOW_OUT\"\n";

class NativeProgram : public HostProcessTest {
 protected:
  void SetUp() override {
    HostProcessTest::SetUp();
    WriteFile("show", kShowScript);
    chmod(Path("show").c_str(), 0755);
    setenv("GK_SHOW_OUT", Path("show.out").c_str(), 1);
    // Some number has to be set: with an empty one the script would test the fd directory itself,
    // which exists, and report a leak.
    setenv("GK_LEAK_FD", "999", 1);
  }

  // The lines the script wrote.
  std::vector<std::string> Shown() const {
    std::vector<std::string> lines;
    std::string all = ReadFile("show.out");
    for (std::size_t at = 0; at < all.size();) {
      const std::size_t end = all.find('\n', at);
      // Without a final newline, end is npos and the length becomes huge; substr cuts it at the
      // end of the text. "a\nb\n" gives two lines, with no empty third.
      lines.push_back(all.substr(at, end - at));
      at = end == std::string::npos ? all.size() : end + 1;
    }
    return lines;
  }
};

struct TailCase {
  const char* tail;
  std::vector<std::string> arguments;
};

// Found by GoogleTest when it names a failing parameter; the string form shows the tail quoted,
// with tabs and such escaped.
void PrintTo(const TailCase& c, std::ostream* out) {
  *out << ::testing::PrintToString(std::string(c.tail));
}

class NativeTail : public NativeProgram, public ::testing::WithParamInterface<TailCase> {};

// The tail is split on blanks and nothing else: no shell sees it.
TEST_P(NativeTail, ReachesTheProgramAsBlankSeparatedWords) {
  Process().Execute("show", GetParam().tail);
  auto shown = Shown();
  // Has to stop the test here, since begin() + 3 below is valid only with at least three lines.
  ASSERT_GE(shown.size(), 3u) << ReadFile("show.out");
  // The script's pwd -P resolves symbolic links, so the expected path must be resolved too.
  EXPECT_EQ(shown[0], std::filesystem::canonical(scratch_.Path()).string());
  const std::vector<std::string> arguments(shown.begin() + 3, shown.end());
  std::vector<std::string> expected;
  for (const std::string& word : GetParam().arguments) expected.push_back("[" + word + "]");
  EXPECT_EQ(arguments, expected);
  // One tail holds touch pwned and >out; either file would exist if a shell had interpreted it.
  EXPECT_FALSE(std::filesystem::exists(Path("pwned")));
  EXPECT_FALSE(std::filesystem::exists(Path("out")));
  EXPECT_EQ(console_.Row(1), "");
  // The terminal is given up once and taken back once, in that order.
  EXPECT_EQ(terminal_.calls, (std::vector<std::string>{"release", "reacquire"}));
}

// Longer than DOS passes on: a native program gets every word of it.
const std::string kLongTail = [] {
  // Ten words of 6 characters with their blank and thirty of 7 make 270. TailCase keeps only a
  // pointer to this text, so the string must live as long as the tests.
  std::string tail;
  for (int i = 0; i < 40; ++i) tail += " word" + std::to_string(i);
  return tail;
}();
const std::vector<std::string> kLongTailWords = [] {
  std::vector<std::string> words;
  for (int i = 0; i < 40; ++i) words.push_back("word" + std::to_string(i));
  return words;
}();

// Empty and all-blank tails give no arguments, not one empty one. Runs of blanks and tabs count as
// one separator, and quotes hold nothing together: $(touch pwned) arrives as the two words $(touch
// and pwned).
INSTANTIATE_TEST_SUITE_P(
    Tails, NativeTail,
    ::testing::Values(TailCase{"", {}}, TailCase{"   ", {}},
                      TailCase{" -map C:\\MAPS\\ARENA.MAP /s2 /v1 /l3",
                               {"-map", "C:\\MAPS\\ARENA.MAP", "/s2", "/v1", "/l3"}},
                      TailCase{" one  two\tthree ", {"one", "two", "three"}},
                      TailCase{
                          " a%b %PATH% <c >out |e \"q\" 'r' $(touch pwned) `touch pwned` ;x &y *",
                          {"a%b", "%PATH%", "<c", ">out", "|e", "\"q\"", "'r'", "$(touch", "pwned)",
                           "`touch", "pwned`", ";x", "&y", "*"}},
                      TailCase{kLongTail.c_str(), kLongTailWords}));

TEST_F(NativeProgram, RunsInTheCurrentDosDirectory) {
  // The script lies one level up, so this also checks that a relative DOS program path is resolved
  // from the current DOS directory.
  std::filesystem::create_directory(Path("GAME"));
  ASSERT_EQ(files_->ChangeDirectory("GAME"), kDosOk);
  Process().Execute("..\\show", "");
  const auto shown = Shown();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown[0], std::filesystem::canonical(Path("GAME")).string());
}

// What the Mapper ignores or holds open is not the program's business.
TEST_F(NativeProgram, GetsDefaultSignalsAndNoneOfTheMappersFiles) {
  const int leak = open("/dev/null", O_RDONLY);  // inheritable on purpose
  ASSERT_GE(leak, 0);
  // Replaces the 999 from SetUp, and must do so before Execute because the script reads it from
  // its inherited environment.
  setenv("GK_LEAK_FD", std::to_string(leak).c_str(), 1);
  // Ignored signals stay ignored across exec, so the script would see them unless they were reset
  // for it.
  Process().DisableBreakCheck();
  Process().Execute("show", "");
  // The break check setting applies to this whole process; later tests need the defaults back.
  for (int signal : {SIGINT, SIGQUIT, SIGTSTP}) ::signal(signal, SIG_DFL);
  close(leak);
  const auto shown = Shown();
  ASSERT_GE(shown.size(), 3u);
  // Bit n-1 stands for signal n. On Linux, SIGINT, SIGQUIT and SIGTSTP (2, 3 and 20 on common
  // machines) would show as 80006.
  EXPECT_EQ(shown[1], "SigIgn:\t0000000000000000");
  EXPECT_EQ(shown[2], "closed");
}

TEST_F(NativeProgram, BreakCheckOffIgnoresTheTerminalSignals) {
  Process().DisableBreakCheck();
  for (int signal : {SIGINT, SIGQUIT, SIGTSTP}) {
    struct sigaction now {};
    // With a null new action this only reads the current one.
    sigaction(signal, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN) << signal;
    ::signal(signal, SIG_DFL);
  }
}

struct FailureCase {
  const char* name;
  const char* program;
  const char* line;
  // False where the failure is found before the terminal is released, so that no terminal call is
  // made at all.
  bool handsTerminalOver;
};

void PrintTo(const FailureCase& c, std::ostream* out) {
  *out << c.name;
}

class ProgramThatCannotStart : public HostProcessTest,
                               public ::testing::WithParamInterface<FailureCase> {
 protected:
  void SetUp() override {
    HostProcessTest::SetUp();
    // Gets no chmod, unlike badbang, and would leave a file named ran if it were started after
    // all.
    WriteFile("noexec.sh", "#!/bin/sh\ntouch ran\n");
    WriteFile("notes.txt", "some notes\n");
    WriteFile("badbang", "#!/no/such/interpreter\n");
    chmod(Path("badbang").c_str(), 0755);
    std::filesystem::create_directory(Path("tools.exe"));
  }
};

// One line says why, and the Mapper goes on as after a program that ended.
TEST_P(ProgramThatCannotStart, LeavesOneLineSayingWhy) {
  Process().Execute(GetParam().program, " x");
  EXPECT_EQ(console_.Row(1), GetParam().line);
  // The cursor must stand at the start of the next row, ready for further output.
  EXPECT_EQ(console_.console.WhereY(), 2);
  EXPECT_EQ(console_.console.WhereX(), 1);
  EXPECT_FALSE(std::filesystem::exists(Path("ran")));
  EXPECT_EQ(terminal_.calls.size(), GetParam().handsTerminalOver ? 2u : 0u);
  EXPECT_NE(Process().GetReturnCode().end, ProgramEnd::Normal);
}

// Names match regardless of case, and the message shows only the last part in capitals:
// C:\NO\SUCH\GK.EXE becomes GK.EXE. The bad interpreter is the one case noticed after the terminal
// was handed over: the script is there and executable, and only starting it fails.
INSTANTIATE_TEST_SUITE_P(
    Programs, ProgramThatCannotStart,
    ::testing::Values(
        FailureCase{"missing", "nope.exe", "Cannot start NOPE.EXE: file not found", false},
        FailureCase{"missing_directory", "C:\\NO\\SUCH\\GK.EXE",
                    "Cannot start GK.EXE: file not found", false},
        FailureCase{"no_execute_bit", "noexec.sh",
                    "Cannot start NOEXEC.SH: no permission to execute it", false},
        FailureCase{"text", "NOTES.TXT", "Cannot start NOTES.TXT: not a program", false},
        FailureCase{"directory", "TOOLS.EXE", "Cannot start TOOLS.EXE: not a program", false},
        FailureCase{"bad_interpreter", "badbang", "Cannot start BADBANG: No such file or directory",
                    true}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

// Get return code: an exit with any code is a normal end with that code; a
// program that dies by a signal did not end normally.
TEST_F(HostProcessTest, ReturnCodeSaysHowTheProgramEnded) {
  struct Case {
    const char* script;
    ProgramEnd end;
    std::uint8_t code;
  };
  // All cases share one HostProcess, so the 0 expected after "exit 3" also shows that an old code
  // does not linger.
  for (const Case& c :
       {Case{"exit 0", ProgramEnd::Normal, 0}, Case{"exit 3", ProgramEnd::Normal, 3},
        Case{"kill -SEGV $$", ProgramEnd::CriticalError, 0},
        Case{"kill -KILL $$", ProgramEnd::CriticalError, 0},
        Case{"kill -INT $$", ProgramEnd::Break, 0}}) {
    SCOPED_TRACE(c.script);
    WriteFile("ends", std::string("#!/bin/sh\n") + c.script + "\n");
    chmod(Path("ends").c_str(), 0755);
    Process().Execute("ends", "");
    EXPECT_EQ(Process().GetReturnCode().end, c.end);
    EXPECT_EQ(Process().GetReturnCode().code, c.code);
  }
}

// The text leaves the cursor in mid-row; the message must move to row 2 and not continue after it.
TEST_F(HostProcessTest, FailureLineStartsOnALineOfItsOwn) {
  console_.console.Write("  Launching");
  Process().Execute("nope.exe", "");
  EXPECT_EQ(console_.Row(1), "  Launching");
  EXPECT_EQ(console_.Row(2), "Cannot start NOPE.EXE: file not found");
}

// Builds its own HostProcess because the fixture's one gets no arguments. The count of 3 includes
// the program name but not the closing null.
TEST_F(HostProcessTest, ParametersAreTheArgumentsAfterTheProgramName) {
  std::string name = "gkmapper", first = "-nosound", second = "-x";
  char* argv[] = {name.data(), first.data(), second.data(), nullptr};
  HostProcess process(*files_, terminal_, console_.console, 3, argv, GK_DOS_LAUNCHER);
  EXPECT_EQ(process.Parameters(), (std::vector<std::string>{"-nosound", "-x"}));
}

}  // namespace
}  // namespace gk
