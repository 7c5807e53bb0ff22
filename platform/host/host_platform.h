// The Mapper's machine on Linux, assembled once from the host services.
#pragma once

#include "platform/console.h"
#include "platform/display.h"
#include "platform/graphics.h"
#include "platform/host/devices/host_process.h"
#include "platform/host/devices/psf_font_rom.h"
#include "platform/host/devices/sdl_speaker.h"
#include "platform/host/dosfs/host_dos_files.h"
#include "platform/host/dosfs/host_trash.h"
#include "platform/host/host_settings.h"
#include "platform/host/ipx_absence_note.h"
#include "platform/host/ipx_tunnel_driver.h"
#include "platform/host/terminal/terminal_host.h"
#include "platform/platform.h"
#include "platform/table_vesa_bios.h"
#include "platform/video_bios.h"

namespace gk {

// The Mapper's machine on Linux: every service built once, in the order
// they need each other, on the terminal the program runs in.
class HostPlatform {
 public:
  // Throws std::runtime_error, with a message for the user, when the host
  // cannot run the Mapper (no terminal, a setting it does not know).
  HostPlatform(int argc, char** argv);
  HostPlatform(const HostPlatform&) = delete;
  HostPlatform& operator=(const HostPlatform&) = delete;

  Platform& Services() { return platform_; }
  // The terminal's services, for host parts that wait on more than the
  // terminal (a socket to watch in the event loop).
  TerminalHost& Terminal() { return terminal_; }

 private:
  HostSettings settings_;
  Display display_;
  TerminalHost terminal_;
  SdlSpeaker speaker_;
  Console console_;
  PsfFontRom fonts_;
  VideoBios video_;
  Graphics graphics_;
  HostDosFiles files_;
  HostProcess process_;
  HostTrash trash_;
  TableVesaBios vesa_;
  IpxTunnelDriver ipx_;
  IpxAbsenceNote ipxSeen_;
  Platform platform_;
};

}  // namespace gk
