/*
 * Checks how the mapper's settings record is loaded from and saved to daverave.ini, byte for byte.
 * The file is an image of the global MapperSettings record: texts sit at fixed offsets as a length
 * byte followed by characters, with single-byte values at the end. Most tests write a prepared
 * file, load it, save it again and compare the bytes. Loading accepts a file that is too long,
 * repairs length bytes that are too large, and rejects a file that is too short, deleting it and
 * leaving the record in memory as it was.
 */
#include "settings/mapper_settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/virtual/virtual_platform.h"
#include "settings/files/current_directory.h"
#include "settings/files/file_helpers.h"
#include "settings/session_state.h"
#include "shell/mapper_state.h"
#include "tests/support/host_files.h"

namespace gk {
namespace {

using testing::ReadHostFile;
using testing::WriteHostFile;

// The settings and the mapper directory are global state, so both ends of a test reset them;
// without that, a loaded record would carry over into the next test.
class MapperSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMapperState();
    MapperDirectory.Assign("C:\\MAPPER");
    std::filesystem::create_directories(machine.HostPath("MAPPER"));
  }
  void TearDown() override { ResetMapperState(); }

  std::filesystem::path SettingsFile() const { return machine.HostPath("MAPPER/daverave.ini"); }

  // A stored record: valid texts, and bytes behind them that are not zero.
  static std::string StoredRecord() {
    std::string bytes(kMapperSettingsSize, '\0');
    // Fills the record with letters first, so the unused bytes behind each text have known values
    // that are not zero. A save that cleared them would fail the comparison.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 26);
    const struct {
      std::size_t offset;
      std::string text;
    } texts[] = {{0, "C:\\GAME"},
                 {68, "C:\\GAME\\MAPS\\SUB"},
                 {136, "C:\\GAME\\MAPS"},
                 {204, ""},
                 {284, "0x8849"},
                 {291, "4"},
                 {293, "Ann"},
                 {304, "Cooperative"},
                 {319, "3"},
                 {321, "9"},
                 {323, ""},
                 {325, "none"},
                 {338, ""},
                 {418, "GKBUILD"}};
    for (const auto& t : texts) {
      // Stores the length, then the characters without a terminator. For "Ann" at offset 293, byte
      // 293 becomes 3 and 294 to 296 hold the letters, while 297 to 303 keep their filler up to
      // the next text at 304.
      bytes[t.offset] = static_cast<char>(t.text.size());
      std::memcpy(&bytes[t.offset + 1], t.text.data(), t.text.size());
    }
    // These bytes are plain values and not texts; the one at 429 loads as FakeMultiplayerAI.
    bytes[427] = 1;
    bytes[428] = 0;
    bytes[429] = 2;
    return bytes;
  }

  VirtualPlatform machine;
};

// Also proves that the bytes behind the texts survive the trip through memory, since the whole
// file is compared and not just the fields.
TEST_F(MapperSettingsTest, SaveAfterLoadWritesBackTheSameBytes) {
  WriteHostFile(SettingsFile(), StoredRecord());
  const auto code = machine.Run([](Platform& p) {
    LoadMapperSettings(p);
    SaveMapperSettings(p);
  });
  EXPECT_FALSE(code.has_value());
  EXPECT_EQ(ReadHostFile(SettingsFile()), StoredRecord());
  EXPECT_EQ(MapperSettings.PlayerName, "Ann");
  EXPECT_EQ(MapperSettings.GameType, "Cooperative");
  EXPECT_EQ(MapperSettings.FakeMultiplayerAI, 2);
  // Row 3 is where a load problem is reported, so a blank row means that the load was silent.
  EXPECT_EQ(machine.Row(3), std::string(80, ' ')) << "no message";
  // Only the settings file is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(machine.HostPath("MAPPER")),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(MapperSettingsTest, SaveWritesTheRecordAsTheWholeFile) {
  MapperSettings.GameDirectory.Assign("C:\\GAME");
  MapperSettings.FakeMultiplayerAI = 2;
  const auto code = machine.Run([](Platform& p) {
    // Only selects the drive, so the C:\MAPPER found after the save is the work of the save
    // itself, which leaves its directory current.
    DirectoryExists(p, "C:\\");
    SaveMapperSettings(p);
    EXPECT_EQ(CurrentDirectoryPath(p), "C:\\MAPPER");
    EXPECT_EQ(p.console.WhereX(), 3);
    EXPECT_EQ(p.console.WhereY(), 9);
  });
  EXPECT_FALSE(code.has_value());
  const std::string bytes = ReadHostFile(SettingsFile());
  ASSERT_EQ(bytes.size(), kMapperSettingsSize);
  // A length byte of 7 and the seven characters of C:\GAME. The literal is split because the C
  // would otherwise be read as part of the hex escape.
  EXPECT_EQ(bytes.substr(0, 8), std::string("\x07"
                                            "C:\\GAME"));
  EXPECT_EQ(bytes[429], 2);
}

// The extra Z is ignored on loading. The save writes a new file of just the record's size, so the
// extra byte is gone afterwards.
TEST_F(MapperSettingsTest, LongerFileLoadsSilentlyAndIsCutAtTheNextSave) {
  WriteHostFile(SettingsFile(), StoredRecord() + "Z");
  const auto code = machine.Run([](Platform& p) {
    LoadMapperSettings(p);
    EXPECT_EQ(MapperSettings.MapRootDirectory, "C:\\GAME\\MAPS");
    SaveMapperSettings(p);
  });
  EXPECT_FALSE(code.has_value());
  EXPECT_EQ(ReadHostFile(SettingsFile()), StoredRecord());
  EXPECT_EQ(machine.Row(3), std::string(80, ' '));
}

TEST_F(MapperSettingsTest, ShortFileIsReportedDeletedAndAKeyAwaited) {
  // Cut just before offset 429, so the FakeMultiplayerAI byte is missing and the record is
  // incomplete.
  WriteHostFile(SettingsFile(), StoredRecord().substr(0, 429));
  MapperSettings.PlayerName.Assign("Kept");
  // Runs while the load waits for a key. By then the messages are on the screen, the file is
  // already deleted and the clock has advanced to at least 1200.
  machine.PushCheck([&] {
    EXPECT_EQ(machine.Text(1, 3, 32), "  Problem reading DAVERAVE.INI !");
    // The low four bits of a text attribute are the foreground colour: 12 is light red for the
    // problem, 15 below is white for the deletion.
    EXPECT_EQ(machine.Attribute(3, 3) & 0x0F, 12);
    EXPECT_EQ(machine.Text(1, 5, 35), "    Deleting DAVERAVE.INI -> done !");
    EXPECT_EQ(machine.Attribute(5, 5) & 0x0F, 15);
    EXPECT_EQ(machine.Text(1, 7, 25), "Press any key to continue");
    EXPECT_FALSE(machine.display.cursor.Visible());
    EXPECT_GE(machine.clock.Now(), 1200u);
    EXPECT_FALSE(std::filesystem::exists(SettingsFile()));
  });
  machine.PushKey(' ');
  const auto code = machine.Run([](Platform& p) {
    p.console.ClearScreen();
    LoadMapperSettings(p);
  });
  EXPECT_FALSE(code.has_value());
  // The awaited key is consumed, so it cannot reach the screen that follows.
  EXPECT_EQ(machine.keyboard.Remaining(), 0u);
  EXPECT_EQ(MapperSettings.PlayerName, "Kept") << "a failed load keeps the record";
}

// A length byte larger than its field would make the text run into the next one. Loading cuts it
// to the field's capacity, and the following save stores the corrected length.
TEST_F(MapperSettingsTest, LengthBytesBeyondTheirFieldAreClamped) {
  std::string bytes = StoredRecord();
  bytes[0] = static_cast<char>(200);    // GameDirectory: at most 67
  bytes[293] = static_cast<char>(255);  // PlayerName: at most 10
  WriteHostFile(SettingsFile(), bytes);
  const auto code = machine.Run([](Platform& p) {
    LoadMapperSettings(p);
    SaveMapperSettings(p);
  });
  EXPECT_FALSE(code.has_value());
  EXPECT_EQ(MapperSettings.GameDirectory.length, 67);
  // With its length cut from 255 to 10, the name is "Ann" followed by the seven filler letters of
  // its own field, and nothing from the text at 304.
  EXPECT_EQ(MapperSettings.PlayerName.View(), bytes.substr(294, 10));
  const std::string saved = ReadHostFile(SettingsFile());
  EXPECT_EQ(static_cast<std::uint8_t>(saved[0]), 67);
  EXPECT_EQ(static_cast<std::uint8_t>(saved[293]), 10);
  // Apart from the first byte, checked above, only the name's length may differ: offset 293 in the
  // file is 292 once that first byte is dropped, and it now holds 10.
  EXPECT_EQ(saved.substr(1), bytes.substr(1).replace(292, 1, 1, '\x0a'));
}

}  // namespace
}  // namespace gk
