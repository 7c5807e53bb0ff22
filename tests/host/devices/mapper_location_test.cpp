// The DOS launcher's place: beside the executable, or in the installed layout.
#include "platform/host/devices/mapper_location.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/virtual/temporary_directory.h"
#include "tests/support/host_files.h"

namespace gk {
namespace {

namespace fs = std::filesystem;

// Covers all four combinations of the two places. The last one shows that a returned path is no
// proof that the launcher exists.
TEST(DosLauncherPath, BesideTheExecutableFirstThenTheInstalledOne) {
  struct Case {
    const char* what;
    bool beside;
    bool installed;
    const char* expected;  // relative to the prefix
  };
  const Case cases[] = {
      {"a build or a copy with its launcher", true, false, "bin/gklaunch.com"},
      {"both: the one beside it", true, true, "bin/gklaunch.com"},
      {"installed", false, true, "lib/gkmapper/gklaunch.com"},
      {"neither: the missing one beside it", false, false, "bin/gklaunch.com"},
  };
  for (const Case& c : cases) {
    // A fresh prefix for each case, so that no launcher from an earlier one is found.
    TemporaryDirectory prefix;
    const fs::path executable = prefix.Path() / "bin" / "gkmapper";
    testing::WriteHostFile(executable, "mapper");
    if (c.beside) testing::WriteHostFile(prefix.Path() / "bin" / "gklaunch.com", "launcher");
    if (c.installed) {
      testing::WriteHostFile(prefix.Path() / "lib" / "gkmapper" / "gklaunch.com", "launcher");
    }
    // Compared as text, so the installed path must come back without a detour such as bin/../lib,
    // even though that would name the same file.
    EXPECT_EQ(DosLauncherHostPath(executable.string()), (prefix.Path() / c.expected).string())
        << c.what;
  }
}

}  // namespace
}  // namespace gk
