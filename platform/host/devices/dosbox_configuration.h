#pragma once

#include <cstdint>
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

// The configuration file for one DOS program: the mounts (directories that
// cannot be mounted are left out), the launcher's drive made current, the
// launcher run, DOSBox left. With a tunnel, IPX is on and connected.
std::string DosBoxConfiguration(const std::vector<DosBoxMount>& mounts, const DosBoxMount& launcher,
                                std::string_view launcherName, const std::optional<IpxTunnel>& ipx);

}  // namespace gk
