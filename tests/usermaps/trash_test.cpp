// Del puts the map in the user's trash, where the trash's own record restores it.
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <sstream>

#include "tests/support/small_tmpfs.h"
#include "tests/usermaps/usermaps_fixture.h"

namespace gk::testing {
namespace {

namespace fs = std::filesystem;

// The lines of a .trashinfo file after its header.
struct TrashInfo {
  std::string header;
  std::string path;
  std::string deletionDate;
};

TrashInfo ReadTrashInfo(const fs::path& file) {
  std::vector<std::string> lines;
  std::istringstream in(ReadHostFile(file));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  TrashInfo info;
  if (!lines.empty()) info.header = lines[0];
  for (const std::string& line : lines) {
    if (line.rfind("Path=", 0) == 0) info.path = line.substr(5);
    if (line.rfind("DeletionDate=", 0) == 0) info.deletionDate = line.substr(13);
  }
  return info;
}

std::string PercentDecoded(const std::string& text) {
  std::string decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      decoded += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      decoded += text[i];
    }
  }
  return decoded;
}

class TrashTest : public UsermapsTest {
 protected:
  // Del on the second entry of the list (the first is "..").
  void DeleteSecondEntry() {
    NextShowing();
    Extended(scan::kDown);
    Extended(scan::kDelete);
    ThenEsc();
    Browse();
  }
};

// A file manager restores a trashed file by its record: the file goes back
// to the decoded Path, and the record is removed.
TEST_F(TrashTest, DelPutsTheMapInTheTrashFromWhereItsRecordRestoresIt) {
  const std::string bytes = EmptyMap() + std::string(3000, 'm');
  Map("MAPS/My Map%1.map", bytes);
  DeleteSecondEntry();
  EXPECT_FALSE(fs::exists(machine.HostPath("MAPS/My Map%1.map")));
  EXPECT_TRUE(machine.speaker.tones.empty()) << "no box, no buzz";
  const fs::path trash = machine.TrashDirectory();
  ASSERT_TRUE(fs::exists(trash / "files/My Map%1.map"));
  const TrashInfo info = ReadTrashInfo(trash / "info/My Map%1.map.trashinfo");
  EXPECT_EQ(info.header, "[Trash Info]");
  EXPECT_EQ(info.path.find(' '), std::string::npos) << info.path;
  EXPECT_NE(info.path.find("My%20Map%251.map"), std::string::npos) << info.path;
  EXPECT_EQ(PercentDecoded(info.path), machine.HostPath("MAPS/My Map%1.map").string());
  EXPECT_TRUE(std::regex_match(info.deletionDate, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)")))
      << info.deletionDate;

  fs::rename(trash / "files/My Map%1.map", PercentDecoded(info.path));
  fs::remove(trash / "info/My Map%1.map.trashinfo");
  EXPECT_EQ(ReadHostFile(machine.HostPath("MAPS/My Map%1.map")), bytes);
}

// A second map of one name takes the next free name in the trash; the
// first one's record stays its own.
TEST_F(TrashTest, ASecondMapOfOneNameTakesTheNextFreeName) {
  Map("MAPS/ARENA.MAP", "first");
  DeleteSecondEntry();
  Map("MAPS/ARENA.MAP", "second");
  DeleteSecondEntry();
  const fs::path trash = machine.TrashDirectory();
  EXPECT_EQ(ReadHostFile(trash / "files/ARENA.MAP"), "first");
  EXPECT_EQ(ReadHostFile(trash / "files/ARENA.2.MAP"), "second");
  EXPECT_EQ(PercentDecoded(ReadTrashInfo(trash / "info/ARENA.2.MAP.trashinfo").path),
            machine.HostPath("MAPS/ARENA.MAP").string());
}

// A map on another file system than the home trash goes to the trash of
// its own volume, TOPDIR/.Trash-UID, its Path relative to that top.
TEST_F(TrashTest, AMapOnAnotherVolumeGoesToThatVolumesTrash) {
  SmallTmpfs volume(machine.HostPath("MAPS"), "256k");
  if (!volume.Mounted()) GTEST_SKIP() << volume.Refusal();
  Directory("MAPS/SUB");
  Map("MAPS/SUB/ARENA.MAP", "on the volume");
  MapperSettings.MapDirectory = "C:\\MAPS\\SUB";
  DeleteSecondEntry();
  EXPECT_FALSE(fs::exists(machine.HostPath("MAPS/SUB/ARENA.MAP")));
  const fs::path trash = machine.HostPath("MAPS/.Trash-" + std::to_string(getuid()));
  EXPECT_EQ(ReadHostFile(trash / "files/ARENA.MAP"), "on the volume");
  EXPECT_EQ(ReadTrashInfo(trash / "info/ARENA.MAP.trashinfo").path, "SUB/ARENA.MAP");
  EXPECT_FALSE(fs::exists(machine.TrashDirectory() / "files/ARENA.MAP"));
}

// Where no trash can be written, Del deletes the map as it always did.
TEST_F(TrashTest, WithoutAWritableTrashDelDeletes) {
  const fs::path trash = machine.TrashDirectory();
  WriteHostFile(trash, "a file where the trash would be");
  Map("MAPS/ARENA.MAP");
  DeleteSecondEntry();
  EXPECT_FALSE(fs::exists(machine.HostPath("MAPS/ARENA.MAP")));
  EXPECT_TRUE(machine.speaker.tones.empty());
}

// Another program removes the map under the cursor while the browser shows
// it: the line says 0 Kb at the next key, and each key on it acts as on a
// map that cannot be read; nothing ends the Mapper.
TEST_F(TrashTest, AMapRemovedWhileListedIsZeroKilobytesAndEndsNothing) {
  struct Case {
    const char* name;
    std::function<void()> press;
    const char* box;  // empty: none
  };
  const Case cases[] = {
      {"Tab", [this] { machine.PushKey(key::kTab); }, "Map is corrupt !"},
      {"ALT-I", [this] { Extended(scan::AltLetter('I')); }, "Map is corrupt !"},
      {"ALT-S", [this] { Extended(scan::AltLetter('S')); }, "Map unreadable !"},
      {"Del", [this] { Extended(scan::kDelete); }, ""},
      {"Ins",
       [this] {
         Extended(scan::kInsert);
         Keys("gone");
         machine.PushKey(key::kEnter);
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    machine.speaker.tones.clear();
    moments.clear();
    Map("MAPS/ARENA.MAP", EmptyMap() + std::string(5000, 'a'));
    WatchWaits();
    NextShowing();
    Extended(scan::kDown);
    Check([this] {
      EXPECT_NE(machine.Row(1).find("ARENA [4 Kb]"), std::string::npos) << machine.Row(1);
      fs::remove(machine.HostPath("MAPS/ARENA.MAP"));
    });
    Extended(scan::kUp);
    Extended(scan::kDown);
    Check([this] {
      EXPECT_NE(machine.Row(1).find("ARENA [0 Kb]"), std::string::npos) << machine.Row(1);
    });
    c.press();
    ThenEsc();
    Browse();
    EXPECT_EQ(machine.speaker.tones.size(), std::string(c.box).empty() ? 0u : 1u);
    if (!std::string(c.box).empty()) {
      EXPECT_TRUE(ShownWhileWaiting(c.box, 33, 13, 0x9E));
    }
    EXPECT_FALSE(fs::exists(machine.HostPath("MAPS/ARENA.MAP")));
  }
}

}  // namespace
}  // namespace gk::testing
