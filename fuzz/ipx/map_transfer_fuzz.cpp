// Fuzzes the receiver with any stream of packets from a peer, in a map
// directory that is the game directory.
#include <filesystem>

#include "fuzz/support/fuzz_support.h"
#include "ipx/ipx_channel.h"
#include "ipx/map_transfer.h"

namespace gk::fuzz {

namespace {
// An input: packets, each a length byte (its payload's size, up to 255;
// the rest of the 546 bytes are zero) and the payload. A sender answered
// plays the next packet 2 ms later.
std::vector<std::vector<std::uint8_t>> Packets(std::string_view data) {
  std::vector<std::vector<std::uint8_t>> packets;
  while (!data.empty()) {
    const std::size_t length =
        std::min<std::size_t>(static_cast<std::uint8_t>(data[0]), data.size() - 1);
    std::vector<std::uint8_t> packet(kIpxPacketSize, 0);
    std::copy_n(data.begin() + 1, length, packet.begin() + kIpxHeaderSize);
    packets.push_back(std::move(packet));
    data.remove_prefix(1 + length);
  }
  return packets;
}

std::string Name(std::string_view name) {
  return Counted(std::string(1, '\0') + static_cast<char>(name.size()) + std::string(name));
}
std::string Data(std::uint16_t count, std::size_t bytes) {
  return Counted(std::string{'\x02', static_cast<char>(count >> 8), static_cast<char>(count)} +
                 std::string(bytes, 'x'));
}

constexpr std::string_view kGameFiles[] = {"GK.EXE", "COMMIT.DAT", "GORVASH.CFG"};
constexpr std::string_view kGameBytes = "the game's own bytes";
}  // namespace

std::vector<std::string> FuzzSeeds() {
  return {
      Name("E1L1.MAP") + Data(5, 5) + Counted("\x01"),
      Name("GK.EXE") + Data(20, 20) + Name("..\\GK.EXE") + Data(3, 3) + Counted("\x01"),
      Name("A.MAP") + Data(600, 200) + Data(0xFFFF, 10) + Name("A.MAP") + Counted("\x07"),
      Name("C:\\X.MAP") + Name("A\x01.MAP") + Name(".MAP") + Name("COMMIT.DAT") + Data(1, 1),
      Counted(std::string("\x00\x0D", 2) + "ABCDEFGH.MAP") + Data(2, 2),
  };
}

}  // namespace gk::fuzz

// The receiver answers every packet and ends at the end packet or the key
// after the stream; it creates only plain map names in its own directory
// and never changes another file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace gk;
  using namespace gk::fuzz;
  const auto packets = Packets(std::string_view(reinterpret_cast<const char*>(data), size));
  VirtualPlatform machine;
  std::filesystem::create_directory(machine.HostPath("GAME"));
  for (std::string_view file : kGameFiles) {
    WriteFileBytes(machine.HostPath("GAME/" + std::string(file)), kGameBytes);
  }
  std::size_t next = 0;
  std::size_t answers = 0;
  const auto play = [&](VirtualIpxDriver& driver, std::uint64_t time) {
    if (next < packets.size()) driver.QueuePacket({time, {1, 2, 3, 4, 5, 6}, packets[next++]});
  };
  machine.ipx.onSend = [&](VirtualIpxDriver& driver,
                           const VirtualIpxDriver::RecordedRequest& sent) {
    ++answers;
    play(driver, sent.time + 2);
  };
  play(machine.ipx, 0);
  machine.PushPause(static_cast<std::uint32_t>(packets.size() * 2 + 100));
  machine.PushKey(27);
  ResetIpxState();
  machine.Run([](Platform& p) {
    p.files.ChangeDirectory("C:\\GAME");
    OpenIpxChannel(p);
    ReceiveMapFiles(p, [](std::string_view name) { Require(IsReceivableMapName(name), "shown"); });
  });

  Require(answers <= packets.size(), "one answer per packet at most");
  for (const auto& entry : std::filesystem::directory_iterator(machine.DriveC())) {
    Require(entry.path().filename() == "GAME", "nothing outside the map directory");
  }
  for (const auto& entry : std::filesystem::directory_iterator(machine.HostPath("GAME"))) {
    const std::string name = entry.path().filename().string();
    const bool game =
        std::find(std::begin(kGameFiles), std::end(kGameFiles), name) != std::end(kGameFiles);
    if (game) {
      Require(ReadFileBytes(entry.path()) == kGameBytes, "the game's files unchanged");
    } else {
      Require(IsReceivableMapName(name) && entry.is_regular_file(), "only plain map names created");
    }
  }
  return 0;
}
