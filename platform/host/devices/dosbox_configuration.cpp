/*
 * Writes the DOSBox configuration that runs one DOS program and then exits, and parses the
 * host:port setting of its IPX tunnel. ParseIpxTunnel yields a complete tunnel or nothing, and the
 * IPX lines appear only when a tunnel is passed in. AppendMount leaves out directories that
 * MountableInDosBox refuses.
 */
#include "platform/host/devices/dosbox_configuration.h"

#include <charconv>

namespace gk {
namespace {

bool IsHostNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '-';
}

void AppendMount(std::string& text, const DosBoxMount& mount) {
  if (!MountableInDosBox(mount.hostDirectory)) return;
  text += "mount ";
  text += mount.drive;
  text += " \"" + mount.hostDirectory + "\"\n";
}

}  // namespace

std::optional<IpxTunnel> ParseIpxTunnel(std::string_view setting) {
  const std::size_t colon = setting.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  const std::string_view host = setting.substr(0, colon);
  const std::string_view port = setting.substr(colon + 1);
  // The host goes unquoted into the ipxnet command, so a blank or a line break in it would change
  // that command.
  for (char c : host)
    if (!IsHostNameCharacter(c)) return std::nullopt;
  unsigned number = 0;
  const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), number);
  // from_chars stops at the first character that is no digit, so "213x" is caught by the end test;
  // an empty port reports an error.
  if (error != std::errc() || end != port.data() + port.size() || number == 0 || number > 65535)
    return std::nullopt;
  return IpxTunnel{std::string(host), static_cast<std::uint16_t>(number)};
}

bool MountableInDosBox(std::string_view hostDirectory) {
  if (hostDirectory.empty()) return false;
  for (char c : hostDirectory) {
    const auto byte = static_cast<unsigned char>(c);
    // The directory stands in double quotes on one line, which a quote or a line break would end
    // early. Bytes from 80h up are accepted.
    if (byte < 0x20 || byte == 0x7F || c == '"' || c == '%') return false;
  }
  return true;
}

std::string DosBoxConfiguration(const std::vector<DosBoxMount>& mounts, const DosBoxMount& launcher,
                                std::string_view launcherName,
                                const std::optional<IpxTunnel>& ipx) {
  std::string text =
      "# Written by the Mapper to run one DOS program.\n"
      "[dosbox]\n"
      "machine=svga_s3\n";
  if (ipx) text += "\n[ipx]\nipx=true\n";
  text += "\n[autoexec]\n";
  for (const DosBoxMount& mount : mounts) AppendMount(text, mount);
  AppendMount(text, launcher);
  // The autoexec lines run in order, so the tunnel is connected before the launcher starts.
  if (ipx) text += "ipxnet connect " + ipx->host + " " + std::to_string(ipx->port) + "\n";
  text += launcher.drive;
  text += ":\n";
  text += launcherName;
  text += "\nexit\n";
  return text;
}

}  // namespace gk
