// DOSBox configuration files: the Mapper's own, and the player's made safe to read first.
#include "platform/host/devices/dosbox_configuration.h"

#include <algorithm>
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
  for (char c : host)
    if (!IsHostNameCharacter(c)) return std::nullopt;
  unsigned number = 0;
  const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), number);
  if (error != std::errc() || end != port.data() + port.size() || number == 0 || number > 65535)
    return std::nullopt;
  return IpxTunnel{std::string(host), static_cast<std::uint16_t>(number)};
}

bool MountableInDosBox(std::string_view hostDirectory) {
  if (hostDirectory.empty()) return false;
  for (char c : hostDirectory) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || c == '"' || c == '%') return false;
  }
  return true;
}

std::string DosBoxConfiguration(const std::vector<DosBoxMount>& mounts, const DosBoxMount& launcher,
                                std::string_view launcherName,
                                const std::optional<IpxTunnel>& ipx) {
  std::string text = "# Written by the Mapper to run one DOS program.\n";
  if (ipx) text += "[ipx]\nipx=true\n\n";
  text += "[autoexec]\n";
  for (const DosBoxMount& mount : mounts) AppendMount(text, mount);
  AppendMount(text, launcher);
  if (ipx) text += "ipxnet connect " + ipx->host + " " + std::to_string(ipx->port) + "\n";
  text += launcher.drive;
  text += ":\n";
  text += launcherName;
  text += "\nexit\n";
  return text;
}

std::string WithoutAutoexec(std::string_view configuration) {
  std::string kept;
  bool inAutoexec = false;
  while (!configuration.empty()) {
    const std::size_t end = configuration.find('\n');
    const std::string_view line = configuration.substr(0, end);
    configuration.remove_prefix(end == std::string_view::npos ? configuration.size() : end + 1);
    // DOSBox reads a section header from a line that starts with '[',
    // blanks before it skipped, and compares its name without case.
    const std::size_t first = line.find_first_not_of(" \t");
    if (first != std::string_view::npos && line[first] == '[') {
      const std::string_view rest = line.substr(first + 1);
      const std::string_view name = rest.substr(0, rest.find(']'));
      inAutoexec =
          name.size() == 8 && std::equal(name.begin(), name.end(), "autoexec", [](char a, char b) {
            return (a >= 'A' && a <= 'Z' ? a + 32 : a) == b;
          });
    }
    if (!inAutoexec) {
      kept += line;
      kept += '\n';
    }
  }
  return kept;
}

}  // namespace gk
