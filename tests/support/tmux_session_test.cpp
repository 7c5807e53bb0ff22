// The helper itself: exit codes of programs that end at once, which tmux
// alone does not always keep, the program's environment and its process.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/tmux_session.h"

namespace gk::pty {
namespace {

struct EndingProgram {
  const char* name;
  std::vector<std::string> argv;
  std::vector<std::string> environment;
  int exitCode;
};

void PrintTo(const EndingProgram& program, std::ostream* out) {
  *out << program.name;
}

class ProgramThatEndsAtOnce : public ::testing::TestWithParam<EndingProgram> {};

TEST_P(ProgramThatEndsAtOnce, LeavesItsExitCode) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  const EndingProgram& program = GetParam();
  TmuxSession tmux(80, 25, std::filesystem::temp_directory_path(), program.argv,
                   program.environment);
  ASSERT_TRUE(tmux.Started());
  EXPECT_EQ(tmux.WaitForExit(), program.exitCode) << tmux.Capture().Text();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramThatEndsAtOnce,
    ::testing::Values(
        EndingProgram{"Succeeds", {"true"}, {}, 0}, EndingProgram{"Fails", {"false"}, {}, 1},
        EndingProgram{"CannotStart", {"/nonexistent/program"}, {}, 127},
        // printenv fails for a variable that is not set.
        EndingProgram{"SeesASetVariable", {"printenv", "GK_PROBE"}, {"GK_PROBE=set"}, 0},
        EndingProgram{"SeesAnEmptyVariable", {"printenv", "GK_PROBE"}, {"GK_PROBE="}, 0},
        EndingProgram{"MissesARemovedVariable", {"printenv", "HOME"}, {"HOME"}, 1}),
    [](const ::testing::TestParamInfo<EndingProgram>& info) { return info.param.name; });

// The pane's process is the recorder; the pid told is the program's, which
// the terminal's interrupt key ends while the recorder stays to tell.
TEST(TmuxSession, InterruptedProgramEndsWithItsSignal) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  TmuxSession tmux(80, 25, std::filesystem::temp_directory_path(), {"cat"}, {});
  ASSERT_TRUE(tmux.Started());
  const int pid = tmux.ProgramPid();
  ASSERT_NE(pid, 0);
  std::string command;
  std::ifstream("/proc/" + std::to_string(pid) + "/comm") >> command;
  EXPECT_EQ(command, "cat");
  tmux.SendKeys({"C-c"});
  EXPECT_EQ(tmux.WaitForExit(), 128 + 2);
}

}  // namespace
}  // namespace gk::pty
