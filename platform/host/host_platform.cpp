// The Mapper's machine on Linux, assembled once from the host services.
#include "platform/host/host_platform.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/host/devices/dosbox_vesa_card.h"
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
  const std::string dosPath = files.DosPathOf(directory.string());
  if (dosPath.size() < 2 || dosPath[1] != ':') return;
  files.SetCurrentDrive(static_cast<std::uint8_t>(dosPath[0] - 'A'));
  files.ChangeDirectory(dosPath);
}

// The card of DOSBox, or none when GKMAPPER_VESA=none.
VesaCard VesaCardOf(const HostSettings& settings) {
  VesaCard card = DosBoxS3Card();
  card.present = settings.vesaBios;
  return card;
}

}  // namespace

HostPlatform::HostPlatform(int argc, char** argv)
    : settings_(HostSettings::FromEnvironment()),
      terminal_(display_),
      console_(display_, speaker_, terminal_.clock),
      fonts_(Cp437ToUnicode),
      video_(display_, fonts_),
      graphics_(video_, display_),
      files_(HostDosFiles::DrivesFromEnvironment(
          settings_.drives.empty() ? nullptr : settings_.drives.c_str())),
      process_(files_, terminal_.session, console_, argc, argv),
      trash_(files_, HostTrash::HomeTrashFromEnvironment()),
      vesa_(VesaCardOf(settings_)),
      ipx_(std::getenv("GKMAPPER_IPX") ? std::getenv("GKMAPPER_IPX") : ""),
      platform_{display_,
                console_,
                video_,
                graphics_,
                files_,
                process_,
                terminal_.keyboard,
                terminal_.clock,
                terminal_.retrace,
                speaker_,
                vesa_,
                ipx_,
                trash_} {
  EnterStartingDirectory(files_);
  terminal_.keys.TakeKeys(
      [this](const DosKey& key) { return TakeScreenshotKey(key, display_, files_); });
  if (ipx_.Fd() >= 0) terminal_.events.Watch(&ipx_);
}

}  // namespace gk
