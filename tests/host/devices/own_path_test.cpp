/*
 * Runs the probe program from different places and compares the DOS path it prints with one worked
 * out here. A separate process is needed because the answer depends on where the executable lies,
 * who runs it and its environment. Where the executable's directory is writable and not too deep,
 * the path is the executable's own; otherwise it is GKMAPPER in a gkmapper directory under the
 * user's data directory.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/host/dosfs/host_dos_files.h"
#include "platform/virtual/temporary_directory.h"
#include "tests/support/run_command.h"

namespace gk {
namespace {

namespace fs = std::filesystem;
using gk::testing::RunCommand;

// canonical throws for a path that does not exist, so a directory the probe is to create can be
// passed only after the run.
std::string DosPathOf(const fs::path& hostPath) {
  HostDosFiles files({{'C', "/"}});
  return files.DosPathOfHostPath(fs::canonical(hostPath).string());
}

std::string FirstLine(const std::string& text) {
  return text.substr(0, text.find('\n'));
}

TEST(OwnPath, IsTheExecutableWhereItsDirectoryIsWritable) {
  if (access(fs::path(GK_OWN_PATH_PROBE).parent_path().c_str(), W_OK) != 0)
    GTEST_SKIP() << "the build directory is not writable";
  const auto result = RunCommand({GK_OWN_PATH_PROBE});
  ASSERT_EQ(result.exitCode, 0) << result.output << result.errors;
  EXPECT_EQ(FirstLine(result.output), DosPathOf(GK_OWN_PATH_PROBE));
}

// A directory deeper than DOS paths go cannot hold the Mapper's files: the
// data directory takes them, as for a binary the user cannot write beside.
TEST(OwnPath, IsInTheDataDirectoryWhereTheExecutablesDirectoryIsTooDeep) {
  TemporaryDirectory scratch;
  fs::path deep = scratch.Path();
  // Goes on until the DOS path has at least 67 characters, drive prefix included. Each directory
  // is created before the next check because DosPathOf needs it to exist.
  while (DosPathOf(deep).size() <= 3 + 63) {
    deep /= "deeper-and-deeper-folder";
    fs::create_directory(deep);
  }
  const fs::path binary = deep / "gkmapper";
  fs::copy_file(GK_OWN_PATH_PROBE, binary);
  const fs::path dataHome = scratch.Path() / "data";
  // Setting the variable through env changes it for the probe alone, not for this test process.
  const auto result = RunCommand({"env", "XDG_DATA_HOME=" + dataHome.string(), binary.string()});
  ASSERT_EQ(result.exitCode, 0) << result.output << result.errors;
  EXPECT_EQ(FirstLine(result.output), DosPathOf(dataHome / "gkmapper") + "\\GKMAPPER");
}

// A user made for one test, removed again at its end.
class TestUser {
 public:
  // The process id keeps the names of test runs going on at the same time apart.
  explicit TestUser(const fs::path& home) : name_("gkown" + std::to_string(getpid())), home_(home) {
    created_ = RunCommand({"useradd", "--no-create-home", "--home-dir", home.string(), "--shell",
                           "/usr/sbin/nologin", "--user-group", name_})
                   .exitCode == 0;
    if (!created_) return;
    fs::create_directories(home);
    const passwd* user = getpwnam(name_.c_str());
    // The home directory was made by root; without the new owner the user could not create a data
    // directory in it.
    created_ = user != nullptr && chown(home.c_str(), user->pw_uid, user->pw_gid) == 0;
  }
  ~TestUser() { RunCommand({"userdel", name_}); }
  TestUser(const TestUser&) = delete;
  TestUser& operator=(const TestUser&) = delete;

  bool created() const { return created_; }
  // Runs a program as this user with a clean environment.
  gk::testing::CommandResult Run(const std::string& program, const std::string& xdgDataHome) {
    // Root's groups and environment are dropped as well as its ids, so that neither can lead the
    // probe to another directory. An empty xdgDataHome leaves the variable unset, which selects
    // the default place.
    std::vector<std::string> command = {
        "setpriv", "--reuid=" + name_,       "--regid=" + name_,  "--init-groups", "env",
        "-i",      "HOME=" + home_.string(), "PATH=/usr/bin:/bin"};
    if (!xdgDataHome.empty()) command.push_back("XDG_DATA_HOME=" + xdgDataHome);
    command.push_back(program);
    return RunCommand(command);
  }

 private:
  std::string name_;
  fs::path home_;
  bool created_ = false;
};

// An installed binary (in a directory only root may write): the Mapper's
// own directory is the user's data directory, created on the way.
class InstalledBinary : public ::testing::TestWithParam<bool> {};

TEST_P(InstalledBinary, LivesInThePerUserDataDirectory) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make a user and a root-owned directory";
  TemporaryDirectory scratch;
  // The test user has to pass through this directory to reach both the binary and its home.
  chmod(scratch.Path().c_str(), 0755);
  const fs::path install = scratch.Path() / "usr-bin";
  fs::create_directory(install);
  // Others may enter and read but only the owner, root here, may write, as with a system directory
  // for programs.
  chmod(install.c_str(), 0755);
  const fs::path binary = install / "gkmapper";
  fs::copy_file(GK_OWN_PATH_PROBE, binary);
  chmod(binary.c_str(), 0755);
  const fs::path home = scratch.Path() / "home";
  TestUser user(home);
  if (!user.created()) GTEST_SKIP() << "useradd is not available here";

  const bool withXdg = GetParam();
  const fs::path dataHome = withXdg ? home / "xdg-data" : home / ".local" / "share";
  const auto result = user.Run(binary.string(), withXdg ? dataHome.string() : "");
  ASSERT_EQ(result.exitCode, 0) << result.output << result.errors;
  // Checked before DosPathOf, which would throw if the directory were missing.
  ASSERT_TRUE(fs::is_directory(dataHome / "gkmapper")) << result.output << result.errors;
  EXPECT_EQ(FirstLine(result.output), DosPathOf(dataHome / "gkmapper") + "\\GKMAPPER");
  EXPECT_FALSE(fs::exists(install / "DAVERAVE.INI"));
}

// Runs the test once with XDG_DATA_HOME unset, expecting .local/share under the home directory,
// and once with it set.
INSTANTIATE_TEST_SUITE_P(DataHome, InstalledBinary, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "XdgDataHome" : "Default";
                         });

}  // namespace
}  // namespace gk
