// Host permissions, not DOS attributes: maps the user may not read or delete.
#include <gtest/gtest.h>

#include <optional>

#include "tests/support/unprivileged_user.h"
#include "tests/usermaps/usermaps_fixture.h"
#include "usermaps/map_descriptions.h"

namespace gk::testing {
namespace {

// Whether a row 13 of the moments shows the text.
bool Shown(const std::vector<std::string>& rows, const char* text) {
  return std::any_of(rows.begin(), rows.end(),
                     [&](const std::string& row) { return row.find(text) != row.npos; });
}

namespace fs = std::filesystem;
constexpr fs::perms kReadOnlyForOthers = fs::perms::owner_all | fs::perms::group_read |
                                         fs::perms::group_exec | fs::perms::others_read |
                                         fs::perms::others_exec;

using UnprivilegedUser = UnprivilegedUserTest;

// A map the user may not read, in a directory it may not change.
TEST_F(UnprivilegedUser, UnreadableAndUndeletableMapsKeepTheBrowserGoing) {
  TemporaryDirectory folder;
  WriteHostFile(folder.Path() / "OPEN.MAP", EmptyMap());
  WriteHostFile(folder.Path() / "SECRET.MAP", EmptyMap() + std::string(5000, '\0'));
  fs::permissions(folder.Path(), kReadOnlyForOthers);
  fs::permissions(folder.Path() / "SECRET.MAP", fs::perms::none);
  fs::permissions(folder.Path() / "OPEN.MAP", fs::perms::owner_all | fs::perms::others_read);
  RunAsNobody([&] {
    VirtualPlatform machine({{'C', folder.Path()}});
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
    failures += BrowseDriveC(machine).has_value();
    failures += !fs::exists(folder.Path() / "SECRET.MAP");
    failures += !Shown(boxes, "Map is corrupt !");
    failures += !Shown(boxes, "Delete refused !");
    failures += machine.keyboard.Remaining() != 0;
    if (failures != 0) std::fprintf(stderr, "%s\n", machine.Dump().c_str());
    return failures;
  });
}

// A directory that the user may not enter or read: Enter shows it as an
// empty list without ending the Mapper, and Backspace leads back.
TEST_F(UnprivilegedUser, ADirectoryTheUserMayNotEnterShowsEmpty) {
  TemporaryDirectory folder;
  fs::create_directories(folder.Path() / "LOCKED");
  WriteHostFile(folder.Path() / "LOCKED" / "INSIDE.MAP", EmptyMap());
  WriteHostFile(folder.Path() / "OPEN.MAP", EmptyMap());
  fs::permissions(folder.Path(), kReadOnlyForOthers);
  fs::permissions(folder.Path() / "LOCKED", fs::perms::owner_all);
  RunAsNobody([&] {
    VirtualPlatform machine({{'C', folder.Path()}});
    int failures = 0;
    machine.PushPause(1);
    machine.PushKey(key::kEnter);  // on LOCKED
    machine.PushPause(1);
    machine.PushCheck([&] {
      failures += MapperSettings.MapDirectory != "C:\\LOCKED" || MapList.Entries() != 0;
      failures += machine.Row(25).find("No Maps found") == std::string::npos;
    });
    machine.PushKey(key::kBackspace);
    machine.PushPause(1);
    machine.PushCheck(
        [&] { failures += MapperSettings.MapDirectory != "C:" || MapList.MapCount != 1; });
    machine.PushKey(key::kEsc);
    failures += BrowseDriveC(machine).has_value();
    if (failures != 0) std::fprintf(stderr, "%s\n", machine.Dump().c_str());
    return failures;
  });
}

// A descriptions file that the user may not read shows no description; one
// the user may not read or may not change refuses Ins with the error box
// instead of ending the Mapper at the rewrite, and stays as it was.
struct LockedDescriptions {
  const char* name;
  fs::perms permissions;
  const char* box;
  const char* informationLine;
};

class DescriptionsAsNobody : public UnprivilegedUserTest,
                             public ::testing::WithParamInterface<LockedDescriptions> {};

TEST_P(DescriptionsAsNobody, RefuseInsAndStayAsTheyWere) {
  const LockedDescriptions& locked = GetParam();
  TemporaryDirectory folder;
  WriteHostFile(folder.Path() / "OPEN.MAP", EmptyMap());
  WriteHostFile(folder.Path() / "daverave.dsc", "[OPEN] kept from the user\r\n");
  fs::permissions(folder.Path(), fs::perms::all);
  fs::permissions(folder.Path() / "daverave.dsc", locked.permissions);
  RunAsNobody([&] {
    VirtualPlatform machine({{'C', folder.Path()}});
    int failures = 0;
    std::vector<std::string> boxes;
    machine.clock.AddListener([&](std::uint64_t) { boxes.push_back(machine.Row(13)); });
    machine.PushPause(1);
    machine.PushCheck(
        [&] { failures += machine.Row(1).find(locked.informationLine) == std::string::npos; });
    machine.PushExtended(scan::kInsert);
    machine.PushPause(1);
    machine.PushKey(key::kEsc);
    failures += BrowseDriveC(machine).has_value();
    failures += !Shown(boxes, locked.box);
    failures += machine.keyboard.Remaining() != 0;
    if (failures != 0) std::fprintf(stderr, "%s\n", machine.Dump().c_str());
    return failures;
  });
  EXPECT_EQ(ReadHostFile(folder.Path() / "daverave.dsc"), "[OPEN] kept from the user\r\n");
}

// Both locked files are root's: nobody may not drop the read-only mark
// of the first nor write the second.
INSTANTIATE_TEST_SUITE_P(
    Locked, DescriptionsAsNobody,
    ::testing::Values(
        LockedDescriptions{"Unreadable", fs::perms::none, "DSC unreadable !", "OPEN [1 Kb]"},
        LockedDescriptions{"ReadOnlyMark", fs::perms::owner_read | fs::perms::others_read,
                           "DSC is read-only", "kept from the user [1 Kb]"},
        LockedDescriptions{"OthersMayOnlyRead",
                           fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read,
                           "DSC is read-only", "kept from the user [1 Kb]"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gk::testing
