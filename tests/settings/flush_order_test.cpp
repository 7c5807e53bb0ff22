// The order of a save's and a rewrite's steps on the disk: flush, delete, rename.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/virtual/virtual_platform.h"
#include "settings/key_value_file.h"
#include "settings/mapper_settings.h"
#include "settings/session_state.h"
#include "tests/support/host_files.h"

namespace gk {
namespace {

// The machine's DOS files, with a log of the calls that change the disk.
class LoggingFiles : public DosFiles {
 public:
  explicit LoggingFiles(DosFiles& files) : files_(files) {}
  std::vector<std::string> log;

  DosError Open(std::string_view path, OpenAccess access, DosHandle& handle) override {
    return files_.Open(path, access, handle);
  }
  DosError Create(std::string_view path, std::uint8_t attributes, DosHandle& handle) override {
    const DosError error = files_.Create(path, attributes, handle);
    handles_[handle] = std::string(path);
    log.push_back("create " + std::string(path));
    return error;
  }
  DosError Read(DosHandle handle, void* buffer, std::uint32_t count, std::uint32_t& done) override {
    return files_.Read(handle, buffer, count, done);
  }
  DosError Write(DosHandle handle, const void* buffer, std::uint32_t count,
                 std::uint32_t& done) override {
    return files_.Write(handle, buffer, count, done);
  }
  DosError Seek(DosHandle handle, std::int32_t offset, SeekOrigin origin,
                std::uint32_t& position) override {
    return files_.Seek(handle, offset, origin, position);
  }
  DosError Close(DosHandle handle) override { return files_.Close(handle); }
  DosError Commit(DosHandle handle) override {
    log.push_back("commit " + handles_[handle]);
    return files_.Commit(handle);
  }
  DosError Delete(std::string_view path) override {
    log.push_back("delete " + std::string(path));
    return files_.Delete(path);
  }
  DosError Rename(std::string_view from, std::string_view to) override {
    log.push_back("rename " + std::string(from) + " " + std::string(to));
    return files_.Rename(from, to);
  }
  DosError GetAttributes(std::string_view path, std::uint8_t& attributes) override {
    return files_.GetAttributes(path, attributes);
  }
  DosError SetAttributes(std::string_view path, std::uint8_t attributes) override {
    return files_.SetAttributes(path, attributes);
  }
  DosError FindFirst(std::string_view pattern, std::uint8_t mask, DosFindData& data) override {
    return files_.FindFirst(pattern, mask, data);
  }
  DosError FindNext(DosFindData& data) override { return files_.FindNext(data); }
  DosError MakeDirectory(std::string_view path) override { return files_.MakeDirectory(path); }
  DosError ChangeDirectory(std::string_view path) override { return files_.ChangeDirectory(path); }
  DosError GetCurrentDirectory(std::uint8_t drive, std::string& path) override {
    return files_.GetCurrentDirectory(drive, path);
  }
  std::uint8_t GetCurrentDrive() override { return files_.GetCurrentDrive(); }
  std::uint8_t SetCurrentDrive(std::uint8_t drive) override {
    return files_.SetCurrentDrive(drive);
  }

 private:
  DosFiles& files_;
  std::map<DosHandle, std::string> handles_;
};

// The temporary file reaches the disk before the stored file is deleted, so
// that a power cut in between leaves one of them whole.
TEST(FlushOrder, TemporaryIsCommittedBeforeTheStoredFileIsDeleted) {
  ResetMapperState();
  VirtualPlatform machine;
  testing::WriteHostFile(machine.HostPath("MAPPER/daverave.ini"),
                         std::string(kMapperSettingsSize, 'S'));
  testing::WriteHostFile(machine.HostPath("GAME/GORVASH.CFG"), "PlayerName = \"Ann\"\r\n");
  MapperDirectory.Assign("C:\\MAPPER");
  LoggingFiles files(machine.files());
  Platform& p = machine.platform();
  Platform logged{p.display,  p.console, p.video,   p.graphics, files,  p.process,
                  p.keyboard, p.clock,   p.retrace, p.speaker,  p.vesa, p.ipx};
  machine.Run([&](Platform&) {
    SaveMapperSettings(logged);
    ReplaceKeyLine(logged, "C:\\GAME\\GORVASH.CFG", "PlayerName", "PlayerName = \"Bren\"");
  });
  EXPECT_EQ(files.log, (std::vector<std::string>{
                           "create daverave.new",
                           "commit daverave.new",
                           "delete daverave.ini",
                           "rename daverave.new daverave.ini",
                           "create C:\\GAME\\GORVASH.666",
                           "commit C:\\GAME\\GORVASH.666",
                           "delete C:\\GAME\\GORVASH.CFG",
                           "rename C:\\GAME\\GORVASH.666 C:\\GAME\\GORVASH.CFG",
                       }));
  ResetMapperState();
}

}  // namespace
}  // namespace gk
