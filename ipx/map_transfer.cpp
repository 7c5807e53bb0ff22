// The map transfer protocol over the IPX channel, and its boxes.
#include "ipx/map_transfer.h"

#include <algorithm>
#include <optional>
#include <string>

#include "ipx/ipx_channel.h"
#include "settings/files/file_helpers.h"
#include "textui/bounded_text.h"
#include "textui/screen.h"
#include "textui/text_helpers.h"

namespace gk {

namespace {

using namespace transfer;

constexpr int kReceivedNameColumn = 40;
constexpr int kReceivedNameWidth = 13;

// Offsets within the payload.
constexpr std::size_t kKind = 0;
constexpr std::size_t kNameLength = 1;
constexpr std::size_t kNameChars = 2;
constexpr std::size_t kCountHigh = 1;
constexpr std::size_t kCountLow = 2;
constexpr std::size_t kDataBytes = 3;

bool Send(Platform& platform) {
  return IpxRequest(platform, ipx::kSendPacket, false);
}
bool WaitForAnswer(Platform& platform) {
  return IpxRequest(platform, ipx::kListenForPacket, false);
}

// The name packet, sent about once a second until something answers it.
// False when a key ended the wait.
bool SendNameUntilAnswered(Platform& platform, std::string_view name) {
  for (;;) {
    std::uint8_t* payload = TheIpxChannel.Data();
    payload[kKind] = kNamePacket;
    payload[kNameLength] = static_cast<std::uint8_t>(name.size());
    std::copy(name.begin(), name.end(), payload + kNameChars);
    if (!Send(platform)) return false;
    if (IpxRequest(platform, ipx::kListenForPacket, true)) return true;
    if (platform.keyboard.KeyPressed()) return false;
  }
}

// The file's data packets, each waiting for its answer. False when a key
// ended a wait.
bool SendData(Platform& platform, DosHandle file) {
  for (;;) {
    std::uint8_t* payload = TheIpxChannel.Data();
    std::uint32_t count = 0;
    CheckDos(platform, platform.files.Read(file, payload + kDataBytes, kMaxDataCount, count));
    if (count == 0) return true;
    payload[kKind] = kDataPacket;
    payload[kCountHigh] = static_cast<std::uint8_t>(count >> 8);
    payload[kCountLow] = static_cast<std::uint8_t>(count & 0xFF);
    if (!Send(platform) || !WaitForAnswer(platform)) return false;
  }
}

// The received name of a name packet; empty when its length is out of range.
std::string ReceivedName(const std::uint8_t* payload) {
  const std::size_t length = payload[kNameLength];
  if (length < 1 || length > kMaxNameLength) return {};
  return std::string(reinterpret_cast<const char*>(payload + kNameChars), length);
}

// Creates the received file, replacing one of that name. Nothing when the
// name is not a plain map name or the file cannot be created (a read-only
// file of that name, a directory): that file is skipped.
std::optional<DosHandle> CreateReceivedFile(Platform& platform, const std::string& name) {
  if (!IsReceivableMapName(name)) return std::nullopt;
  DosHandle handle = 0;
  if (platform.files.Create(name, 0, handle) != kDosOk) return std::nullopt;
  return handle;
}

void WriteReceivedData(Platform& platform, DosHandle file, const std::uint8_t* payload) {
  const std::uint32_t count = payload[kCountHigh] << 8 | payload[kCountLow];
  // A count no sender of this protocol produces: the packet is answered,
  // and nothing of it written.
  if (count > kMaxDataCount) return;
  WriteAllOrFail(platform, file, payload + kDataBytes, count);
}

void CloseReceivedFile(Platform& platform, std::optional<DosHandle>& file) {
  if (!file) return;
  CheckDos(platform, platform.files.Close(*file));
  file.reset();
}

}  // namespace

bool IsReceivableMapName(std::string_view name) {
  constexpr std::string_view kExtension = ".MAP";
  constexpr std::string_view kRefused = "\"*+,/:;<=>?[\\]|";
  if (name.empty() || name.size() > kMaxNameLength || name.front() == '.') return false;
  for (const char c : name) {
    if (static_cast<unsigned char>(c) < 0x20 || kRefused.find(c) != std::string_view::npos) {
      return false;
    }
  }
  return name.size() > kExtension.size() &&
         SameText(name.substr(name.size() - kExtension.size()), kExtension);
}

bool SendMapFile(Platform& platform, std::string_view name, bool withEnd) {
  const Text<kMaxNameLength> fileName(name);
  DosHandle file = 0;
  CheckDos(platform, platform.files.Open(fileName, OpenAccess::Read, file));
  const bool delivered = SendNameUntilAnswered(platform, fileName) && SendData(platform, file);
  CheckDos(platform, platform.files.Close(file));
  if (!delivered) return false;
  return !withEnd || SendEndOfTransfer(platform);
}

bool SendEndOfTransfer(Platform& platform) {
  if (!TheIpxChannel.opened) OpenIpxChannel(platform);
  TheIpxChannel.Data()[kKind] = kEndPacket;
  return Send(platform) && WaitForAnswer(platform);
}

void ReceiveMapFiles(Platform& platform, const std::function<void(std::string_view)>& showName) {
  std::optional<DosHandle> file;
  for (;;) {
    if (!WaitForAnswer(platform)) break;
    const std::uint8_t* payload = TheIpxChannel.Data();
    const std::uint8_t kind = payload[kKind];
    if (kind == kNamePacket || kind == kEndPacket) CloseReceivedFile(platform, file);
    if (kind == kNamePacket) {
      const std::string name = ReceivedName(payload);
      file = CreateReceivedFile(platform, name);
      if (file) showName(name);
    } else if (kind == kDataPacket && file) {
      WriteReceivedData(platform, *file, payload);
    }
    if (!Send(platform) || kind == kEndPacket || platform.keyboard.KeyPressed()) break;
  }
  CloseReceivedFile(platform, file);
}

void DrawSendingBox(Platform& platform, int row, std::string_view name) {
  DrawMessageBox(platform, 28, 52, row, "Sending: " + std::string(name));
}

void DrawReceivingBox(Platform& platform, int row) {
  DrawMessageBox(platform, 27, 53, row, "Receiving:");
}

void ShowReceivedName(Platform& platform, int row, std::string_view name) {
  WriteAt(platform, PadToWidth(name, kReceivedNameWidth), kReceivedNameColumn, row,
          message_box::kText);
}

}  // namespace gk
