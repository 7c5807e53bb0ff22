// The order of a save's and a rewrite's steps on the disk: flush, delete, rename.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/host/dosfs/host_dos_files.h"
#include "platform/virtual/virtual_platform.h"
#include "settings/key_value_file.h"
#include "settings/mapper_settings.h"
#include "settings/session_state.h"
#include "shell/mapper_state.h"
#include "tests/support/host_files.h"

namespace gk {
namespace {

// The DOS files of drive C:, with a log of the calls that change the disk.
class LoggingFiles : public HostDosFiles {
 public:
  using HostDosFiles::HostDosFiles;
  std::vector<std::string> log;

  DosError Create(std::string_view path, std::uint8_t attributes, DosHandle& handle) override {
    const DosError error = HostDosFiles::Create(path, attributes, handle);
    created_[handle] = std::string(path);
    log.push_back("create " + std::string(path));
    return error;
  }
  DosError Commit(DosHandle handle) override {
    log.push_back("commit " + created_[handle]);
    return HostDosFiles::Commit(handle);
  }
  DosError Delete(std::string_view path) override {
    log.push_back("delete " + std::string(path));
    return HostDosFiles::Delete(path);
  }
  DosError Rename(std::string_view from, std::string_view to) override {
    log.push_back("rename " + std::string(from) + " " + std::string(to));
    return HostDosFiles::Rename(from, to);
  }

 private:
  std::map<DosHandle, std::string> created_;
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
  LoggingFiles files({{'C', machine.DriveC().string()}});
  Platform& p = machine.platform();
  Platform logged{p.display, p.console, p.video,   p.graphics, files, p.process, p.keyboard,
                  p.clock,   p.retrace, p.speaker, p.vesa,     p.ipx, p.trash};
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
