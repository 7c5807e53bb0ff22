// Host permissions, not DOS attributes: maps the user may not read or delete.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/usermaps/usermaps_fixture.h"
#include "usermaps/map_descriptions.h"

namespace gk::testing {
namespace {

// Root reads and deletes every file, so the browser runs in a child process
// as the unprivileged user "nobody", in a directory it may read but not
// change, with a map it may not read. The child's exit code is the number
// of failed checks (100: it could not become nobody).
TEST(UnprivilegedUser, UnreadableAndUndeletableMapsKeepTheBrowserGoing) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to switch to an unprivileged user";
  TemporaryDirectory folder;
  WriteHostFile(folder.Path() / "OPEN.MAP", EmptyMap());
  WriteHostFile(folder.Path() / "SECRET.MAP", EmptyMap() + std::string(5000, '\0'));
  namespace fs = std::filesystem;
  fs::permissions(folder.Path(), fs::perms::owner_all | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read |
                                     fs::perms::others_exec);
  fs::permissions(folder.Path() / "SECRET.MAP", fs::perms::none);
  fs::permissions(folder.Path() / "OPEN.MAP", fs::perms::owner_all | fs::perms::others_read);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(100);
    VirtualPlatform machine({{'C', folder.Path()}});
    ResetMapperState();
    MapperDirectory = "C:";
    MapperSettings.MapDirectory = "C:";
    MapperSettings.MapRootDirectory = "C:";
    int failures = 0;
    std::vector<std::string> boxes;
    machine.clock.AddListener([&](std::uint64_t) {
      boxes.push_back(machine.display.text.rows == 25 ? machine.Row(13) : "");
    });
    machine.PushPause(1);
    machine.PushExtended(scan::kDown);
    machine.PushCheck(
        [&] { failures += machine.Row(1).find("SECRET [4 Kb]") == std::string::npos; });
    machine.PushExtended(scan::AltLetter('I'));
    machine.PushPause(1);
    machine.PushExtended(scan::kDelete);
    machine.PushPause(1);
    machine.PushCheck([&] { failures += ListCursor != 1; });
    machine.PushKey(key::kEsc);
    const std::optional<int> code = machine.Run([](Platform& p) {
      EnterMapDirectory(p);
      BrowseUsermaps(p, nullptr);
    });
    failures += code.has_value();
    failures += !fs::exists(folder.Path() / "SECRET.MAP");
    const auto shown = [&](const char* text) {
      return std::any_of(boxes.begin(), boxes.end(),
                         [&](const std::string& row) { return row.find(text) != row.npos; });
    };
    failures += !shown("Map is corrupt !");
    failures += !shown("Delete refused !");
    failures += machine.keyboard.Remaining() != 0;
    if (failures != 0) std::fprintf(stderr, "%s\n", machine.Dump().c_str());
    _exit(failures);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "100: could not become nobody; else failed checks";
}

}  // namespace
}  // namespace gk::testing
