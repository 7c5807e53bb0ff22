// The whole machine for a test, on the real display model and DOS namespace.
#include "platform/virtual/virtual_platform.h"

#include <algorithm>

#include "platform/host/dosfs/host_dos_files.h"
#include "platform/host/dosfs/host_trash.h"
#include "platform/virtual/script_failure.h"

namespace gk {

namespace {

// Assembles the test machine and ties its parts together. Drives settles which host directory is
// C: and builds the file and trash services over it. The constructor then links keyboard, IPX
// driver and clock, so that a delay stops at the next key or packet and each move of time serves
// the driver. Run plays a program on the result, and the destructor reports plots outside the
// picture.
bool IsDriveC(const VirtualDrive& drive) {
  return drive.letter == 'C' || drive.letter == 'c';
}

}  // namespace

VirtualPlatform::Drives::Drives(std::vector<VirtualDrive> drives) {
  const auto c = std::find_if(drives.begin(), drives.end(), IsDriveC);
  if (c == drives.end()) {
    temporary = std::make_unique<TemporaryDirectory>();
    // The push may reallocate the vector and leave c dangling, so this branch takes driveC from
    // the temporary directory.
    drives.push_back(VirtualDrive{'C', temporary->Path()});
    driveC = temporary->Path();
  } else {
    driveC = c->hostDirectory;
  }
  std::vector<DriveMount> mounts;
  for (const VirtualDrive& drive : drives) mounts.push_back({drive.letter, drive.hostDirectory});
  // The user's home, for host paths typed as "~/...", is C:'s directory.
  auto hostFiles = std::make_unique<HostDosFiles>(std::move(mounts), 'C', driveC.string());
  // Built before the move below, while hostFiles still has its concrete type; the move hands over
  // the pointer and leaves the object where it is.
  trash = std::make_unique<HostTrash>(*hostFiles, (trashHome.Path() / "Trash").string());
  files = std::move(hostFiles);
}

VirtualPlatform::VirtualPlatform() : VirtualPlatform(std::vector<VirtualDrive>{}) {}

VirtualPlatform::VirtualPlatform(std::vector<VirtualDrive> drives)
    : drives_(std::move(drives)), platform_{display,        console, video,    graphics,
                                            *drives_.files, process, keyboard, clock,
                                            retrace,        speaker, vesa,     ipx,
                                            *drives_.trash} {
  video.SetMode(VideoMode::Text80x25);
  clock.AddWakeSource([this] { return keyboard.NextArrival(); });
  clock.AddWakeSource([this] { return ipx.NextCompletion(); });
  clock.AddListener([this](std::uint64_t now) { ipx.Service(now); });
  keyboard.describe = [this] { return Dump(); };
  clock.describe = [this] { return Dump(); };
}

VirtualPlatform::~VirtualPlatform() {
  if (display.framebuffer.plotsOutside != 0) {
    ReportFailure("The program plotted outside the 640x480 picture " +
                  std::to_string(display.framebuffer.plotsOutside) + " times.");
  }
}

// The path must not begin with a separator, or operator/ would discard the directory of C:.
std::filesystem::path VirtualPlatform::HostPath(const std::string& relative) const {
  std::string path = relative;
  std::replace(path.begin(), path.end(), '\\', '/');
  return drives_.driveC / path;
}

// Only ProgramEnded is caught; any other exception passes through to the test.
std::optional<int> VirtualPlatform::Run(const std::function<void(Platform&)>& program) {
  try {
    program(platform_);
  } catch (const ProgramEnded& ended) {
    return ended.code;
  }
  return std::nullopt;
}

}  // namespace gk
