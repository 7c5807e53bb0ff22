// The host layer's own settings, from gkmapper.conf and environment variables, read in one place.
#include "platform/host/host_settings.h"

#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string_view>

#include "platform/host/devices/blank_separated.h"

namespace gk {
namespace {

// Settles the host's settings in two passes over one array with a slot per key: the file fills
// slots first, then non-empty environment variables replace them. Only the surviving text is
// checked and turned into typed values, so a bad value in the file does no harm when a variable
// overrides it. Each slot carries its origin along, which lets an error name the place to correct.
// Unset slots leave the defaults of the result in place.
struct Key {
  std::string_view name;      // in the file
  std::string_view variable;  // in the environment
};
constexpr std::array<Key, 5> kKeys{{{"drives", "GKMAPPER_DRIVES"},
                                    {"dosbox", "GKMAPPER_DOSBOX"},
                                    {"ipx", "GKMAPPER_IPX"},
                                    {"vesa", "GKMAPPER_VESA"},
                                    {"display", "GKMAPPER_DISPLAY"}}};
// The order must match kKeys, because these values index both that table and the given settings.
enum KeyIndex { kDrives, kDosBox, kIpx, kVesa, kDisplay };

using GivenSettings = std::array<HostSetting, kKeys.size()>;

// The result is a view into the argument and lives no longer than it. Stripping \r lets files with
// CRLF line ends work.
std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

std::string Variable(std::string_view name) {
  // getenv needs a terminated string, which a string_view does not promise, hence the copy.
  const char* value = std::getenv(std::string(name).c_str());
  return value != nullptr ? value : "";
}

// The setting as the user wrote it: the variable's name, or the key with
// its file and line.
std::string NameOf(std::size_t key, const HostSetting& setting) {
  // A file origin ends in ":" and a line number, so it never equals a variable's name.
  if (setting.origin == kKeys[key].variable) return setting.origin;
  return std::string(kKeys[key].name) + " in " + setting.origin;
}

[[noreturn]] void Refuse(std::size_t key, const HostSetting& setting, std::string_view why) {
  throw std::runtime_error(NameOf(key, setting) + " is \"" + setting.value + "\"; " +
                           std::string(why));
}

void ReadFile(const std::string& file, GivenSettings& given) {
  struct stat info {};
  // Only a missing file is passed over in silence; any other stat failure goes on to the open
  // below.
  if (stat(file.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR)) return;
  std::ifstream in(file);
  if (!in) {
    throw std::runtime_error("cannot read the settings file " + file + ": " + std::strerror(errno));
  }
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    const std::string_view text = Trimmed(line);
    // A # counts only at the start of the trimmed line; after a value it is part of the value.
    if (text.empty() || text.front() == '#') continue;
    const std::string origin = file + ":" + std::to_string(number);
    // The first = splits the line, so "dosbox = run a=b" gives the value "run a=b".
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) {
      throw std::runtime_error("line " + origin + " is \"" + std::string(text) +
                               "\"; settings are written as key = value");
    }
    const std::string_view name = Trimmed(text.substr(0, equals));
    std::size_t key = 0;
    while (key < kKeys.size() && kKeys[key].name != name) ++key;
    if (key == kKeys.size()) {
      throw std::runtime_error("unknown setting \"" + std::string(name) + "\" in " + origin +
                               "; the settings are drives, dosbox, ipx, vesa and display");
    }
    // A key given twice keeps its last line, and an empty value there makes it unset again.
    given[key] = {std::string(Trimmed(text.substr(equals + 1))), origin};
  }
}

std::vector<DriveMount> DrivesOf(const HostSetting& setting) {
  std::string problem;
  std::vector<DriveMount> drives = dosfs::ParseDriveSetting(setting.value, problem);
  if (!problem.empty()) throw std::runtime_error(NameOf(kDrives, setting) + " " + problem);
  for (const DriveMount& drive : drives) {
    struct stat info {};
    // stat follows symbolic links, so a link to a folder passes.
    if (stat(drive.hostDirectory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
      throw std::runtime_error(NameOf(kDrives, setting) + " gives drive " +
                               std::string(1, drive.letter) + ": the folder " +
                               drive.hostDirectory + ", which is missing");
    }
  }
  return drives;
}

}  // namespace

std::string HostSettingsFile() {
  std::string base = Variable("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is ignored in favour of ~/.config.
  if (base.empty() || base.front() != '/') {
    const std::string home = Variable("HOME");
    if (home.empty()) return {};
    base = home + "/.config";
  }
  return base + "/gkmapper/gkmapper.conf";
}

HostSettings HostSettings::Read() {
  GivenSettings given;
  if (const std::string file = HostSettingsFile(); !file.empty()) ReadFile(file, given);
  for (std::size_t key = 0; key < kKeys.size(); ++key) {
    std::string value = Variable(kKeys[key].variable);
    if (!value.empty()) given[key] = {std::move(value), std::string(kKeys[key].variable)};
  }

  HostSettings settings;
  if (!given[kDrives].value.empty()) settings.drives = DrivesOf(given[kDrives]);
  if (!given[kDosBox].value.empty()) {
    settings.dosboxCommand = SplitOnBlanks(given[kDosBox].value);
    // File values arrive trimmed, so a value of mere blanks can only come from the variable.
    if (settings.dosboxCommand.empty()) Refuse(kDosBox, given[kDosBox], "it names no program");
  }
  if (!given[kIpx].value.empty()) {
    settings.ipx = ParseIpxTunnel(given[kIpx].value);
    if (!settings.ipx) Refuse(kIpx, given[kIpx], "it names a tunnel server as host:port");
  }
  // Copied even when empty, since IpxAbsenceNote words its line by whether a value was set.
  settings.ipxSetting = given[kIpx];
  const std::string& vesa = given[kVesa].value;
  if (vesa != "" && vesa != "dosbox" && vesa != "none") {
    Refuse(kVesa, given[kVesa], "it can be \"dosbox\" or \"none\"");
  }
  // Unset and "dosbox" both give true. The comparison is case-sensitive, so "None" was refused
  // above.
  settings.vesaBios = vesa != "none";
  const std::string& display = given[kDisplay].value;
  // The display is only checked; no field of the result holds it.
  if (display != "" && display != "terminal") {
    Refuse(kDisplay, given[kDisplay], "this build has the display \"terminal\"");
  }
  return settings;
}

}  // namespace gk
