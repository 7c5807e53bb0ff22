// The Mapper's machine on Linux, assembled once from the host services.
#include "platform/host/host_platform.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/host/devices/dosbox_vesa_card.h"
#include "platform/host/devices/mapper_location.h"
#include "platform/host/terminal/cp437.h"
#include "platform/host/terminal/screenshot.h"

namespace gk {
namespace {

// DOS starts in the directory the program was started from, as far as a
// drive holds it; otherwise at the root of C:.
void EnterStartingDirectory(HostDosFiles& files) {
  std::error_code error;
  const std::filesystem::path directory = std::filesystem::current_path(error);
  if (error) return;
  const std::string dosPath = files.DosPathOfHostPath(directory.string());
  if (dosPath.size() < 2 || dosPath[1] != ':') return;
  files.SetCurrentDrive(static_cast<std::uint8_t>(dosPath[0] - 'A'));
  files.ChangeDirectory(dosPath);
}

// The user's home, where paths typed as "~/..." begin; empty when unknown.
std::string HomeDirectory() {
  const char* home = std::getenv("HOME");
  return home != nullptr ? home : "";
}

// The user's trash under the data directory; empty without one.
std::string TrashDirectory() {
  const std::string dataHome = DataHome();
  return dataHome.empty() ? dataHome : dataHome + "/Trash";
}

// The card of DOSBox, or none when the vesa setting is "none".
VesaCard VesaCardOf(const HostSettings& settings) {
  VesaCard card = DosBoxS3Card();
  card.present = settings.vesaBios;
  return card;
}

}  // namespace

HostPlatform::HostPlatform(int argc, char** argv)
    : settings_(HostSettings::Read()),
      terminal_(display_),
      console_(display_, speaker_, terminal_.clock),
      fonts_(Cp437ToUnicode),
      video_(display_, fonts_),
      graphics_(video_, display_),
      files_(settings_.drives, 'C', HomeDirectory()),
      process_(files_, terminal_.session, console_, argc, argv, {}, settings_),
      trash_(files_, TrashDirectory()),
      vesa_(VesaCardOf(settings_)),
      ipx_(settings_.ipxSetting.value),
      ipxSeen_(ipx_, settings_.ipxSetting),
      platform_{display_, console_,           video_,          graphics_,         files_,
                process_, terminal_.keyboard, terminal_.clock, terminal_.retrace, speaker_,
                vesa_,    ipxSeen_,           trash_} {
  process_.SetExitNote([this] { return ipxSeen_.Note(); });
  EnterStartingDirectory(files_);
  terminal_.keys.TakeKeys(
      [this](const DosKey& key) { return TakeScreenshotKey(key, display_, files_); });
  if (ipx_.Fd() >= 0) terminal_.events.Watch(&ipx_);
}

}  // namespace gk
