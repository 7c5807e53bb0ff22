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

// A file being received: written under NAME.$$$ until it is whole.
struct ReceivedFile {
  bool open = false;
  std::string name;
  std::string temporary;
  DosHandle handle = 0;
};

// Begins a received file under its temporary name. Nothing when the name is
// not a plain map name, a file of that name may not be replaced (a
// read-only file, a directory) or the temporary file cannot be created:
// that file is skipped.
ReceivedFile CreateReceivedFile(Platform& platform, const std::string& name) {
  ReceivedFile file;
  if (!IsReceivableMapName(name)) return file;
  std::uint8_t attributes = 0;
  if (platform.files.GetAttributes(name, attributes) == kDosOk &&
      (attributes & (attr::kReadOnly | attr::kDirectory)) != 0) {
    return file;
  }
  file.name = name;
  file.temporary = ReplacementFileName(name);
  file.open = platform.files.Create(file.temporary, 0, file.handle) == kDosOk;
  return file;
}

// Writes a data packet's bytes; kDone, or why they could not be written.
ReceiveResult WriteReceivedData(Platform& platform, const ReceivedFile& file,
                                const std::uint8_t* payload) {
  const std::uint32_t count = payload[kCountHigh] << 8 | payload[kCountLow];
  // A count no sender of this protocol produces: the packet is answered,
  // and nothing of it written.
  if (count > kMaxDataCount) return ReceiveResult::Done;
  std::uint32_t done = 0;
  const DosError error = platform.files.Write(file.handle, payload + kDataBytes, count, done);
  // A full disk: a short write, or the disk write error a host reports.
  if (error == kDosDiskWriteError || (error == kDosOk && done != count)) {
    return ReceiveResult::DiskFull;
  }
  return error == kDosOk ? ReceiveResult::Done : ReceiveResult::WriteError;
}

// A received file whose transfer ended before it was whole: it is dropped.
void DropReceivedFile(Platform& platform, ReceivedFile& file) {
  if (!file.open) return;
  platform.files.Close(file.handle);
  platform.files.Delete(file.temporary);
  file.open = false;
}

// A whole received file takes its name; a map it replaces goes to the
// trash. kDone, or why it could not be finished (it is then dropped).
ReceiveResult FinishReceivedFile(Platform& platform, ReceivedFile& file) {
  if (!file.open) return ReceiveResult::Done;
  file.open = false;
  if (platform.files.Commit(file.handle) != kDosOk || platform.files.Close(file.handle) != kDosOk) {
    platform.files.Delete(file.temporary);
    return ReceiveResult::WriteError;
  }
  if (platform.trash.ReplaceFile(file.temporary, file.name, true) != kDosOk) {
    platform.files.Delete(file.temporary);
  }
  return ReceiveResult::Done;
}

}  // namespace

bool IsReceivableMapName(std::string_view name) {
  constexpr std::string_view kExtension = ".MAP";
  constexpr std::string_view kRefused = "\"*+,/:;<=>?[\\]|";
  if (name.empty() || name.size() > kMaxNameLength || name.front() == '.') return false;
  // Control characters and DEL are refused; so is a blank, which would list
  // the file under an alias instead of the name it was sent as.
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || c == ' ' || kRefused.find(c) != std::string_view::npos) {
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

ReceiveResult ReceiveMapFiles(Platform& platform,
                              const std::function<void(std::string_view)>& showName) {
  ReceivedFile file;
  ReceiveResult result = ReceiveResult::Done;
  for (;;) {
    if (!WaitForAnswer(platform)) break;
    const std::uint8_t* payload = TheIpxChannel.Data();
    const std::uint8_t kind = payload[kKind];
    if (kind == kNamePacket || kind == kEndPacket) result = FinishReceivedFile(platform, file);
    if (kind == kNamePacket && result == ReceiveResult::Done) {
      const std::string name = ReceivedName(payload);
      file = CreateReceivedFile(platform, name);
      if (file.open) showName(name);
    } else if (kind == kDataPacket && file.open) {
      result = WriteReceivedData(platform, file, payload);
    }
    // A file that cannot be written ends the receive, its packet unanswered.
    if (result != ReceiveResult::Done) break;
    if (!Send(platform) || kind == kEndPacket || platform.keyboard.KeyPressed()) break;
  }
  DropReceivedFile(platform, file);
  return result;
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
