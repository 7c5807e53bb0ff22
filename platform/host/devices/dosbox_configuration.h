// DOSBox's configuration files: the Mapper's own and the player's, made safe to read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gk {

struct DosBoxMount {
  char drive;  // 'C'
  std::string hostDirectory;
};

// The IPX tunnel server DOSBox connects to.
struct IpxTunnel {
  std::string host;
  std::uint16_t port;
};

// "host:port" with a host name or IPv4 address and a port 1-65535; nothing
// for anything else (which could otherwise add lines to DOSBox's start-up).
std::optional<IpxTunnel> ParseIpxTunnel(std::string_view setting);

// Whether a host directory can stand on a mount line of DOSBox's start-up
// batch: no quote, no '%' (the batch would expand it), no control byte.
bool MountableInDosBox(std::string_view hostDirectory);

// The Mapper's configuration file for one DOS program, read after the
// player's own: the mounts (directories that cannot be mounted are left
// out), the launcher's drive made current, the launcher run, DOSBox left.
// With a tunnel, IPX is on and connected.
std::string DosBoxConfiguration(const std::vector<DosBoxMount>& mounts, const DosBoxMount& launcher,
                                std::string_view launcherName, const std::optional<IpxTunnel>& ipx);

// The player's primary DOSBox configuration: the file `dosbox -printconf`
// names. That call creates the file where there is none, so DOSBox is asked
// with a home directory of its own under `scratch`, and the answer is read
// as a path in the player's home (or XDG configuration directory). Nothing
// when DOSBox does not answer or the player has no such file.
std::optional<std::filesystem::path> PlayerDosBoxConfiguration(
    const std::vector<std::string>& dosboxCommand, const std::filesystem::path& scratch);

// The game directory's own dosbox.conf (the name in any case), if it has one.
std::optional<std::filesystem::path> GameDosBoxConfiguration(
    const std::filesystem::path& directory);

// A player's configuration file without its [autoexec] section, whose
// mounts and programs would run before the Mapper's; every other section
// stays as it is.
std::string WithoutAutoexec(std::string_view configuration);

}  // namespace gk
