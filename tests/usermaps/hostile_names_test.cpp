// Host names holding characters that DOS refuses in names: listed and usable, never fatal.
#include <gtest/gtest.h>

#include <string>

#include "tests/usermaps/usermaps_fixture.h"

namespace gk::testing {
namespace {

namespace fs = std::filesystem;

// Every character DOS refuses in a name that a host name can hold (a slash
// cannot be in one), and a control character.
const std::string kRefused = "\"*+,:;<=>?[\\]|\x01";

class HostileNames : public UsermapsTest {};

// A map of such a name is listed, measured, previewed and deleted; a
// directory of such a name is listed and entered. Nothing ends the Mapper.
TEST_F(HostileNames, MapsAndDirectoriesOfEveryRefusedCharacterWork) {
  for (const char c : kRefused) {
    SCOPED_TRACE(::testing::PrintToString(std::string(1, c)));
    const std::string file = std::string("a") + c + "b.map";
    const std::string directory = std::string("c") + c + "d";
    const fs::path maps = machine.DriveC() / "MAPS";
    WriteHostFile(maps / file, EmptyMap() + std::string(3000, 'x'));
    fs::create_directory(maps / directory);
    WriteHostFile(maps / directory / "INSIDE.MAP", EmptyMap());
    machine.speaker.tones.clear();
    MapperSettings.MapDirectory = "C:\\MAPS";
    NextShowing();
    Check([this] {
      EXPECT_EQ(MapList.MapCount, 1) << machine.Dump();
      EXPECT_EQ(MapList.DirectoryCount, 2) << machine.Dump();
    });
    Extended(scan::kEnd);  // the map
    Check(
        [this] { EXPECT_NE(machine.Row(1).find("[2 Kb]"), std::string::npos) << machine.Row(1); });
    machine.PushKey(key::kTab);  // a map with nothing to draw: no preview, and no box
    NextShowing();
    Extended(scan::kEnd);
    Check(
        [this] { EXPECT_NE(machine.Row(1).find("[2 Kb]"), std::string::npos) << machine.Dump(); });
    Extended(scan::kDelete);
    NextShowing();
    Check([this] { EXPECT_EQ(MapList.MapCount, 0) << machine.Dump(); });
    Extended(scan::kDown);  // the directory
    machine.PushKey(key::kEnter);
    NextShowing();
    Check([this] {
      EXPECT_EQ(MapList.MapCount, 1) << machine.Dump();
      EXPECT_EQ(CellText(1), "INSIDE") << machine.Dump();
    });
    ThenEsc();
    Browse();
    EXPECT_TRUE(machine.speaker.tones.empty()) << "no box refused a key";
    EXPECT_FALSE(fs::exists(maps / file)) << "deleted";
    fs::remove_all(maps / directory);
    if (HasFailure()) break;
  }
}

}  // namespace
}  // namespace gk::testing
