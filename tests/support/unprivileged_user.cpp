// Checks run as the unprivileged user "nobody", in a child process.
#include "tests/support/unprivileged_user.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <exception>

#include "tests/support/run_command.h"

namespace gk::testing {
namespace {

constexpr uid_t kNobody = 65534;
// The child's exit codes: 0, the number of failed checks up to
// kMostFailures, or kNotNobody.
constexpr int kMostFailures = 99;
constexpr int kNotNobody = 100;

// The child's exit code: the failed checks, clamped so that no count wraps
// to 0 or reads as kNotNobody.
int ChildExitCode(const std::function<int()>& checks, bool failedBefore) {
  if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) {
    return kNotNobody;
  }
  int failures = 0;
  try {
    failures = checks();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "exception: %s\n", error.what());
    failures = 1;
  } catch (...) {
    std::fprintf(stderr, "unknown exception\n");
    failures = 1;
  }
  if (failures == 0 && ::testing::Test::HasFailure() && !failedBefore) failures = 1;
  return failures == 0 ? 0 : std::clamp(failures, 1, kMostFailures);
}

}  // namespace

void UnprivilegedUserTest::SetUp() {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to switch to an unprivileged user";
}

void RunAsNobody(const std::function<int()>& checks) {
  const bool failedBefore = ::testing::Test::HasFailure();
  std::fflush(nullptr);  // the child must not write the parent's pending output again
  const pid_t child = fork();
  ASSERT_GE(child, 0) << "cannot fork";
  if (child == 0) {
    const int code = ChildExitCode(checks, failedBefore);
    std::fflush(nullptr);
    _exit(code);  // never returns into the test program's other tests
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
  const int code = WEXITSTATUS(status);
  EXPECT_NE(code, kNotNobody) << "the child could not become nobody";
  EXPECT_TRUE(code == 0 || code == kNotNobody) << "checks that failed as nobody: " << code;
}

TemporaryUser::TemporaryUser(const std::string& prefix, const std::filesystem::path& home)
    : name_(prefix + std::to_string(getpid())) {
  const CommandResult added = RunCommand({"useradd", "-M", "-N", "-d", home.string(), name_});
  if (added.exitCode != 0) problem_ = "cannot create a user: " + added.errors;
}

TemporaryUser::~TemporaryUser() {
  if (problem_.empty()) RunCommand({"userdel", name_});
}

}  // namespace gk::testing
