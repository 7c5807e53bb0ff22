/*
 * Checks how map files are recognised, created and read, using small files written straight to the
 * host folder behind a virtual machine's drive C. Validity rests on the size and the version
 * number, a new map is a fixed run of 26 bytes, and the reader gives zeros for whatever the file
 * does not hold. Results are taken both inside the run, through the platform, and after it, from
 * the bytes on the host.
 */
#include "mapfile/map_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/virtual/temporary_directory.h"
#include "platform/virtual/virtual_platform.h"
#include "tests/mapfile/map_fixture.h"
#include "tests/support/unprivileged_user.h"
#include "tools/mapbuilder/map_builder.h"

namespace gk {
namespace {

using testing::Bytes;
using testing::WriteBytes;

TEST(IsValidMapFileTest, SizeAndVersionDecide) {
  std::vector<std::uint8_t> empty = mapbuilder::HeaderOnly(0, 0, 0);
  std::vector<std::uint8_t> shortByOne = empty;
  shortByOne.resize(map_layout::kEmptyMapSize - 1);
  // A check of the first byte alone, or of the low 16 bits, would still see a 7 here.
  std::vector<std::uint8_t> highByte = empty;
  highByte[3] = 0x01;  // 07 00 00 01: one 32-bit number, not 7
  // The header announces sectors but no records follow. The map still counts as valid, so validity
  // says nothing about whether the announced data is there.
  std::vector<std::uint8_t> fiveSectors = mapbuilder::HeaderOnly(5, 0, 0);
  mapbuilder::MapBuilder version6;
  version6.version = 6;
  mapbuilder::MapBuilder version8;
  version8.version = 8;
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
    bool valid;
  } cases[] = {
      {"EMPTY.MAP", empty, true},          {"SHORT.MAP", shortByOne, false},
      {"HIGH.MAP", highByte, false},       {"FIVE.MAP", fiveSectors, true},
      {"V6.MAP", version6.Bytes(), false}, {"V8.MAP", version8.Bytes(), false},
      {"NOTHING.MAP", {}, false},
  };
  VirtualPlatform machine;
  for (const auto& c : cases) WriteBytes(machine.HostPath(c.name), c.bytes);
  std::filesystem::create_directories(machine.HostPath("DIR.MAP"));
  machine.Run([&](Platform& p) {
    for (const auto& c : cases) {
      EXPECT_EQ(IsValidMapFile(p, std::string("C:\\") + c.name), c.valid) << c.name;
    }
    EXPECT_FALSE(IsValidMapFile(p, "C:\\MISSING.MAP"));
    EXPECT_FALSE(IsValidMapFile(p, "C:\\DIR.MAP"));
  });
}

// Looking at a map must not need write access, or write-protected maps would be turned away.
TEST(IsValidMapFileTest, ReadOnlyMapIsValid) {
  VirtualPlatform machine;
  WriteBytes(machine.HostPath("LOCKED.MAP"), mapbuilder::HeaderOnly(0, 0, 0));
  std::filesystem::permissions(machine.HostPath("LOCKED.MAP"), std::filesystem::perms::owner_read);
  machine.Run([&](Platform& p) { EXPECT_TRUE(IsValidMapFile(p, "C:\\LOCKED.MAP")); });
}

// The host's permissions, not a DOS attribute: a file the user may not read
// is no map, and asking never ends the program. Root reads every file, so the
// check runs as nobody.
using IsValidMapFileAsNobody = testing::UnprivilegedUserTest;

TEST_F(IsValidMapFileAsNobody, UnreadableMapIsNoMapForAnUnprivilegedUser) {
  TemporaryDirectory folder;
  WriteBytes(folder.Path() / "SECRET.MAP", mapbuilder::HeaderOnly(0, 0, 0));
  WriteBytes(folder.Path() / "OPEN.MAP", mapbuilder::HeaderOnly(0, 0, 0));
  // The other user must be able to enter the folder. Otherwise both maps would be out of reach,
  // and the refusal of SECRET.MAP would prove nothing about its own permissions.
  std::filesystem::permissions(folder.Path(), std::filesystem::perms::all);
  std::filesystem::permissions(folder.Path() / "SECRET.MAP", std::filesystem::perms::none);
  std::filesystem::permissions(folder.Path() / "OPEN.MAP", std::filesystem::perms::all);
  testing::RunAsNobody([&] {
    VirtualPlatform machine({{'C', folder.Path()}});
    // Both start at the wrong answer, so a run that ends early returns 1 + 1 = 2. The sum is 0
    // only if SECRET.MAP is refused and OPEN.MAP accepted.
    bool secret = true;
    bool open = false;
    machine.Run([&](Platform& p) {
      secret = IsValidMapFile(p, "C:\\SECRET.MAP");
      open = IsValidMapFile(p, "C:\\OPEN.MAP");
    });
    return secret + !open;
  });
}

TEST(CreateEmptyMapFileTest, WritesTheTwentySixBytesOverAnExistingMap) {
  VirtualPlatform machine;
  mapbuilder::MapBuilder old;
  old.AddRoom(0, 0, 1024, 1024);
  WriteBytes(machine.HostPath("MAPS/OLD.MAP"), old.Bytes());
  machine.Run([&](Platform& p) {
    CreateEmptyMapFile(p, "C:\\MAPS\\NEW.MAP");
    CreateEmptyMapFile(p, "C:\\MAPS\\OLD.MAP");
    EXPECT_TRUE(IsValidMapFile(p, "C:\\MAPS\\NEW.MAP"));
  });
  const std::vector<std::uint8_t> expected = {7, 0, 0, 0, 0, 0,    0,    0, 0, 0, 0, 0, 0,
                                              0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0};
  // The old map, with a room in it, was longer than 26 bytes. Comparing the whole file shows that
  // it was cut, not just overwritten at the start.
  EXPECT_EQ(Bytes(machine.HostPath("MAPS/OLD.MAP")), expected);
  EXPECT_EQ(Bytes(machine.HostPath("MAPS/NEW.MAP")), expected);
}

TEST(CreateEmptyMapFileTest, ReadOnlyTargetIsAFatalError) {
  VirtualPlatform machine;
  WriteBytes(machine.HostPath("MAPS/LOCKED.MAP"), {1, 2, 3});
  std::filesystem::permissions(machine.HostPath("MAPS/LOCKED.MAP"),
                               std::filesystem::perms::owner_read);
  const std::optional<int> code =
      machine.Run([&](Platform& p) { CreateEmptyMapFile(p, "C:\\MAPS\\LOCKED.MAP"); });
  // The fatal error ends the program inside the run, which therefore returns an exit code. The
  // three old bytes must survive, so the refusal has to come before the file is emptied.
  EXPECT_EQ(code, 5);
  EXPECT_EQ(Bytes(machine.HostPath("MAPS/LOCKED.MAP")), (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST(MapFileReaderTest, ReadsPastTheEndAsZeros) {
  VirtualPlatform machine;
  WriteBytes(machine.HostPath("CUT.MAP"), {7, 0, 0, 0, 0x11, 0x22});
  machine.Run([&](Platform& p) {
    MapFileReader map(p, "C:\\CUT.MAP");
    ASSERT_TRUE(map.IsOpen());
    EXPECT_EQ(map.Header().version, 7);
    // The low byte comes first, so 0x11 0x22 reads as 0x2211. At offset 5 only 0x22 is left and
    // the missing high byte counts as zero.
    EXPECT_EQ(map.ReadUint16(4), 0x2211);
    EXPECT_EQ(map.ReadUint16(5), 0x0022);
    // An offset near the top of the 32-bit range must not wrap round to the start of the file,
    // where the 7 would be read.
    EXPECT_EQ(map.ReadUint16(0xFFFFFFF0u), 0);
    const WallRecord wall = map.Wall(65535, 65535);
    EXPECT_EQ(wall.x, 0);
    EXPECT_EQ(wall.neighbourWall, 0);
    MapFileReader missing(p, "C:\\NONE.MAP");
    EXPECT_FALSE(missing.IsOpen());
    // A reader that could not open its file can still be asked for the header and reports no
    // sectors.
    EXPECT_EQ(missing.Header().sectorCount, 0);
  });
}

}  // namespace
}  // namespace gk
