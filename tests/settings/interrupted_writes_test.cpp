// What a save or a rewrite cut off half-way leaves, and how it is put back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/virtual/virtual_platform.h"
#include "settings/key_value_file.h"
#include "settings/mapper_settings.h"
#include "settings/session_state.h"
#include "shell/mapper_state.h"
#include "tests/support/host_files.h"

namespace gk {
namespace {

using testing::AnyCase;
using testing::MakeReadOnly;
using testing::ReadHostFile;
using testing::WriteHostFile;

// Tests here build the state that an interruption would leave by writing the stored file and its
// temporary directly on the host, then run the recovery code on it. MapperDirectory is global, so
// it is reset before and after each test to keep a path from leaking into other tests.
class InterruptedWriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMapperState();
    MapperDirectory.Assign("C:\\MAPPER");
    // The save works inside the mapper directory, so this must exist before a test writes or saves
    // anything there.
    std::filesystem::create_directories(machine.HostPath("MAPPER"));
  }
  void TearDown() override { ResetMapperState(); }

  std::filesystem::path Mapper(const std::string& name) const {
    return machine.HostPath("MAPPER/" + name);
  }
  std::filesystem::path Game(const std::string& name) const {
    return machine.HostPath("GAME/" + name);
  }

  VirtualPlatform machine;
};

// A read-only settings file cannot be deleted: the save fails while the
// stored record is still whole, and its new file goes.
TEST_F(InterruptedWriteTest, FailedSaveLeavesNoNewFile) {
  // The old record is all S, so any byte written over it by the failing save would be noticed.
  WriteHostFile(Mapper("daverave.ini"), std::string(kMapperSettingsSize, 'S'));
  MakeReadOnly(Mapper("daverave.ini"));
  // The DOS namespace keeps its read-only rule even for root.
  EXPECT_EQ(machine.Run(SaveMapperSettings), 5);
  EXPECT_EQ(ReadHostFile(Mapper("daverave.ini")), std::string(kMapperSettingsSize, 'S'));
  EXPECT_FALSE(std::filesystem::exists(Mapper("daverave.new")));
}

// One starting state for the recovery: whether daverave.ini exists, how long daverave.new is, and
// whether the new file is expected to take the place of the settings file.
struct RecoveryCase {
  const char* name;
  bool settingsFile;
  std::size_t newFileSize;  // 0: none
  bool recovered;
};

// Lets GoogleTest show the case name in a failure message instead of the raw bytes of the struct.
void PrintTo(const RecoveryCase& c, std::ostream* out) {
  *out << c.name;
}

class RecoverInterruptedSaveTest : public InterruptedWriteTest,
                                   public ::testing::WithParamInterface<RecoveryCase> {};

TEST_P(RecoverInterruptedSaveTest, PutsAWholeNewRecordInPlaceOfAMissingFile) {
  const RecoveryCase& c = GetParam();
  // Old records are filled with O and new ones with N, so the content read back tells which of the
  // two files ended up as daverave.ini.
  if (c.settingsFile) WriteHostFile(Mapper("daverave.ini"), std::string(kMapperSettingsSize, 'O'));
  if (c.newFileSize > 0) WriteHostFile(Mapper("daverave.new"), std::string(c.newFileSize, 'N'));
  EXPECT_FALSE(machine.Run(RecoverInterruptedSave).has_value());
  const std::string stored = ReadHostFile(AnyCase(Mapper("daverave.ini")));
  if (c.recovered) {
    // The recovered file keeps its full length: with LongerRecordAlone, all kMapperSettingsSize +
    // 1 bytes are expected, since recovery moves the file and does not trim it.
    EXPECT_EQ(stored, std::string(c.newFileSize, 'N'));
    EXPECT_FALSE(std::filesystem::exists(Mapper("daverave.new")));
  } else {
    // Without a settings file the expected text is empty, which is how ReadHostFile must report a
    // file that is absent. This covers both the short record and the case with no files at all.
    EXPECT_EQ(stored, c.settingsFile ? std::string(kMapperSettingsSize, 'O') : "");
  }
}

// The size limit is tested from both sides: a new file of exactly kMapperSettingsSize bytes or one
// more is accepted, one byte less is taken for a write cut short and ignored. An existing settings
// file wins even over a whole new record.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecoverInterruptedSaveTest,
    ::testing::Values(RecoveryCase{"WholeRecordAlone", false, kMapperSettingsSize, true},
                      RecoveryCase{"LongerRecordAlone", false, kMapperSettingsSize + 1, true},
                      RecoveryCase{"ShortRecordStaysAside", false, kMapperSettingsSize - 1, false},
                      RecoveryCase{"SettingsFileWins", true, kMapperSettingsSize, false},
                      RecoveryCase{"NothingToDo", false, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Three states in one run: only the temporary exists and becomes the file, both exist and neither
// is touched, or neither exists and nothing is created or reported as an error.
TEST_F(InterruptedWriteTest, RestoreFromTemporaryOnlyWhereTheFileIsMissing) {
  WriteHostFile(Game("GORVASH.666"), "PlayerName = \"Ann\"\r\n");
  WriteHostFile(Game("COMMIT.DAT"), "NUMPLAYERS = 4\r\n");
  WriteHostFile(Game("COMMIT.666"), "half");
  EXPECT_FALSE(machine
                   .Run([](Platform& p) {
                     RestoreFromTemporary(p, "C:\\GAME\\GORVASH.CFG");
                     RestoreFromTemporary(p, "C:\\GAME\\COMMIT.DAT");
                     RestoreFromTemporary(p, "C:\\GAME\\MISSING.TXT");
                   })
                   .has_value());
  EXPECT_EQ(ReadHostFile(AnyCase(Game("GORVASH.CFG"))), "PlayerName = \"Ann\"\r\n");
  EXPECT_FALSE(std::filesystem::exists(Game("GORVASH.666")));
  EXPECT_EQ(ReadHostFile(Game("COMMIT.DAT")), "NUMPLAYERS = 4\r\n");
  EXPECT_EQ(ReadHostFile(Game("COMMIT.666")), "half") << "a stale temporary is left alone";
  EXPECT_FALSE(std::filesystem::exists(AnyCase(Game("MISSING.TXT"))));
}

}  // namespace
}  // namespace gk
