// The map transfer: files carried as name, data and end packets, each
// answered by the receiver sending it back unchanged.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/platform.h"

namespace gk {

// The payload of a packet (the data area of the IPX buffer).
namespace transfer {
inline constexpr std::uint8_t kNamePacket = 0;
inline constexpr std::uint8_t kEndPacket = 1;
inline constexpr std::uint8_t kDataPacket = 2;
inline constexpr std::size_t kMaxNameLength = 12;
inline constexpr std::size_t kMaxDataCount = 512;
}  // namespace transfer

// Sends the file of that name (cut to 12) from the current directory: the
// name packet about once a second until an answer comes, then each data
// packet with one answer, then an end packet when asked. A key ends it.
// True when every packet was answered; false when a key ended it.
bool SendMapFile(Platform& platform, std::string_view name, bool withEnd);
// Sends an end packet and waits for its answer; opens the channel first
// when no transfer has opened it in this run.
bool SendEndOfTransfer(Platform& platform);
// Receives files into the current directory until an end packet arrives or
// a key is pressed, answering every packet; calls showName with the name of
// each file as it begins. Only a plain map name is received (ends in ".MAP",
// no path, no character DOS refuses, no DEL, no blank), so that it lists
// back as it was sent; other files are answered and dropped.
// Each file is written under NAME.$$$ and takes its name only once it is
// whole (at the next name or the end packet), a map it replaces going to the
// trash; one cut off is dropped. A file that cannot be written (a full disk,
// a failing write or close) is dropped and ends the receive, its packet
// unanswered; the result says why.
enum class ReceiveResult { Done, DiskFull, WriteError };
ReceiveResult ReceiveMapFiles(Platform& platform,
                              const std::function<void(std::string_view)>& showName);

// Whether a received name may be created in the current directory.
bool IsReceivableMapName(std::string_view name);

// The boxes of the transfers, on the dialog row (13, or 25 in the 50-line
// layout), as the browser shows them.
void DrawSendingBox(Platform& platform, int row, std::string_view name);
void DrawReceivingBox(Platform& platform, int row);
// A received file's name at column 40 of the dialog row.
void ShowReceivedName(Platform& platform, int row, std::string_view name);

}  // namespace gk
