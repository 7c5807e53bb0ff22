// Transfers for real: DOSBox's own tunnel server on loopback, a transfer
// tool on either side, and a hostile client on the same tunnel.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "platform/virtual/temporary_directory.h"
#include "tests/host/ipx/tunnel_processes.h"

namespace gk::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Runs the transfer tool as separate processes through a real DOSBox tunnel server and judges them
// by their output, exit codes and the files they leave. The fixture starts the server, and Tool
// launches a sender or receiver that is told where it is. A receiver must have printed "ready"
// before anything is sent to it. One test compares whole files, one builds packets by hand and
// sends them as another tunnel client, and one, built only with GK_DOS_PEERS, examines the packets
// a DOS program recorded.
Bytes ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
void WriteFile(const fs::path& path, const Bytes& bytes) {
  // The stream is a temporary, so it is flushed and closed at the end of the statement, before
  // another process opens the file.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}
Bytes Pattern(std::size_t size, std::uint8_t seed) {
  Bytes bytes(size);
  // The cast keeps the low eight bits. Seed 1 gives 31, 38, 45 and so on, and since 7 is odd the
  // bytes run through all 256 values before they repeat.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(seed * 31 + i * 7);
  return bytes;
}
// A sorted set makes comparisons independent of the order in which the directory lists its
// entries.
std::set<std::string> FilesIn(const fs::path& directory) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

class DosBoxTunnelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping returns from SetUp at once and the test body does not run, so server may stay empty
    // here.
    if (!FindExecutable("dosbox")) GTEST_SKIP() << "dosbox is not installed";
    server.emplace(base.Path() / "server");
    ASSERT_TRUE(server->WaitUntilServing(30s)) << "DOSBox's tunnel server did not answer";
    for (const char* side : {"from", "to"}) fs::create_directories(base.Path() / side);
  }
  SpawnedProgram Tool(const std::vector<std::string>& args) {
    std::vector<std::string> argv{GK_IPX_TRANSFER_TOOL};
    argv.insert(argv.end(), args.begin(), args.end());
    return SpawnedProgram(argv, {server->Setting()});
  }
  fs::path From() const { return base.Path() / "from"; }
  fs::path To() const { return base.Path() / "to"; }

  // Declared before server, so it is destroyed after it: the server's directory lies inside this
  // one and must outlast the server.
  TemporaryDirectory base;
  std::optional<DosBoxTunnelServer> server;
};

TEST_F(DosBoxTunnelTest, SeveralMapsArriveByteForByte) {
  // The public maps where they are at hand, and the sizes that matter.
  std::vector<std::string> names;
  const fs::path shared = GK_SHARED_MAPS;
  // These maps are optional; without them the test still runs on the files made below.
  if (fs::is_directory(shared)) {
    for (const char* name : {"SEWER.MAP", "HEIGHTS.MAP", "CONCAVE.MAP"}) {
      if (fs::exists(shared / name)) {
        fs::copy_file(shared / name, From() / name);
        names.push_back(name);
      }
    }
  }
  // The sizes cover an empty file, exactly one and two blocks of 512 bytes, and a long file with a
  // short last block: 150,001 is 292 blocks and 497 bytes.
  const std::pair<const char*, std::size_t> made[] = {
      {"EMPTY.MAP", 0}, {"ONE.MAP", 512}, {"TWO.MAP", 1024}, {"BIG.MAP", 150'001}};
  for (const auto& [name, size] : made) {
    WriteFile(From() / name, Pattern(size, static_cast<std::uint8_t>(size)));
    names.push_back(name);
  }

  SpawnedProgram receiver = Tool({"receive", To().string()});
  // The tool prints "ready" after the server has answered it. A sender started earlier could
  // broadcast its first packets before the receiver is on the tunnel.
  ASSERT_TRUE(receiver.WaitForLine("ready", 10s)) << receiver.output;
  std::vector<std::string> sendArgs{"send", From().string()};
  sendArgs.insert(sendArgs.end(), names.begin(), names.end());
  SpawnedProgram sender = Tool(sendArgs);
  // The sender returns 4 when a file or the end packet is not delivered. The receiver gets no key
  // press, so it has to finish on the end packet.
  EXPECT_EQ(sender.WaitForExit(120s), 0) << sender.output;
  EXPECT_EQ(receiver.WaitForExit(10s), 0) << receiver.output;

  std::string shown;
  for (const std::string& name : names) {
    EXPECT_EQ(ReadFile(To() / name), ReadFile(From() / name)) << name;
    shown += name + "\n";
  }
  // The output is cut before "cpu_ms" because the times differ from run to run. What remains must
  // list the names in the order they were sent.
  EXPECT_EQ(receiver.output.substr(0, receiver.output.find("cpu_ms")), "ready\n" + shown);
  // ReadFile gives no bytes for a missing file, so EMPTY.MAP would compare equal even if it had
  // never been created; the count notices that, and extra files too.
  EXPECT_EQ(FilesIn(To()).size(), names.size());
}

TEST_F(DosBoxTunnelTest, AHostileClientChangesNothingButMapsAndAKeyStopsTheReceiver) {
  // The map directory is the game directory.
  const Bytes game = Pattern(3000, 1);
  for (const char* name : {"GK.EXE", "COMMIT.DAT", "GORVASH.CFG"}) WriteFile(To() / name, game);
  // Where "../OUTSIDE.MAP" would land when taken relative to the receiving folder.
  const fs::path outside = base.Path() / "OUTSIDE.MAP";

  SpawnedProgram receiver = Tool({"receive", To().string()});
  ASSERT_TRUE(receiver.WaitForLine("ready", 10s)) << receiver.output;

  UdpEndpoint hostile;
  sockaddr_in tunnel{};
  tunnel.sin_family = AF_INET;
  tunnel.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  tunnel.sin_port = htons(server->Port());
  hostile.SendTo(tunnel, RegistrationDatagram());
  const std::optional<Bytes> welcome = hostile.Receive(2000);
  ASSERT_TRUE(welcome);
  // The server's answer is addressed to the node it gave this client, in header bytes 10 to 15.
  // The packets below carry it as their source.
  const Bytes own(welcome->begin() + 10, welcome->begin() + 16);
  const Bytes all(6, 0xFF);
  const auto packet = [&](const Bytes& payload) {
    // 546 data bytes and the 30-byte header make a 576-byte packet. The filler is not zero, so a
    // receiver that reads past the payload gets bytes that show.
    Bytes data(546, 0xEE);
    std::copy(payload.begin(), payload.end(), data.begin());
    return IpxDatagram(0x5555, all, own, 0x5555, data);
  };
  // A name packet is kind 0, a length byte, then the text. The length is passed separately so that
  // it can disagree with the text.
  const auto name = [&](const std::string& text, std::uint8_t length) {
    Bytes payload(2 + text.size(), 0);
    payload[1] = length;
    std::copy(text.begin(), text.end(), payload.begin() + 2);
    return packet(payload);
  };
  // A data packet is kind 2, a big-endian count, then the bytes. It holds 512 bytes whatever the
  // count says: 513 is sent as 02 01, yet only 512 bytes of fill follow.
  const auto data = [&](std::uint16_t count, std::uint8_t fill) {
    Bytes payload{2, static_cast<std::uint8_t>(count >> 8), static_cast<std::uint8_t>(count)};
    payload.resize(515, fill);
    return packet(payload);
  };
  // Sends one datagram and waits for the receiver's answer, which also tells
  // that it is still there.
  Bytes receiverNode;
  const auto exchange = [&](const Bytes& datagram) {
    hostile.SendTo(tunnel, datagram);
    const std::optional<Bytes> answer = hostile.Receive(3000);
    // The length is checked first because the source node lies in header bytes 22 to 27. It is
    // kept for sending to the receiver directly later on.
    if (answer && answer->size() >= 30)
      receiverNode.assign(answer->begin() + 22, answer->begin() + 28);
    return answer.has_value();
  };

  ASSERT_TRUE(exchange(name("FIRST.MAP", 9)));
  EXPECT_TRUE(exchange(data(512, 1)));
  EXPECT_TRUE(exchange(data(513, 2))) << "a count above 512 is answered";
  EXPECT_TRUE(exchange(data(0xFFFF, 3)));
  EXPECT_TRUE(exchange(packet({9, 1, 2})));
  EXPECT_TRUE(exchange(packet({0xFF})));
  // Each refused name is still answered, and the data packet after it shows whether its bytes end
  // up anywhere: a new file would appear in the final listing, and an addition to FIRST.MAP in its
  // contents.
  for (const std::string& bad :
       {std::string("GK.EXE"), std::string("COMMIT.DAT"), std::string("..\\GK.EXE"),
        std::string("C:\\X.MAP"), std::string("../OUTSIDE.MAP"), std::string("A\x07.MAP"),
        std::string("A\r\n.MAP"), std::string("GORVASH.CFG"), std::string(".MAP"),
        std::string("..")}) {
    EXPECT_TRUE(exchange(name(bad, static_cast<std::uint8_t>(bad.size())))) << bad;
    EXPECT_TRUE(exchange(data(100, 4)));
  }
  // The length claims 200 characters where the text has 12, so the rest of the name would be
  // filler bytes.
  EXPECT_TRUE(exchange(name("LONGNAME.MAP", 200)));
  EXPECT_TRUE(exchange(data(100, 5)));

  // Short datagrams straight at the receiver and through the server, and a
  // stranger that is not the server.
  UdpEndpoint stranger;
  sockaddr_in direct{};
  direct.sin_family = AF_INET;
  // A node is the IPv4 address followed by the port, both already in network order, so the bytes
  // are copied without conversion.
  std::copy(receiverNode.begin(), receiverNode.begin() + 4,
            reinterpret_cast<std::uint8_t*>(&direct.sin_addr.s_addr));
  std::copy(receiverNode.begin() + 4, receiverNode.end(),
            reinterpret_cast<std::uint8_t*>(&direct.sin_port));
  for (std::size_t size : {0, 1, 29}) stranger.SendTo(direct, Bytes(size, 0));
  stranger.SendTo(direct, name("STRANGE.MAP", 11));
  stranger.SendTo(direct, data(512, 6));
  for (std::size_t size : {1, 29}) hostile.SendTo(tunnel, Bytes(size, 0xFF));

  // A flood of name packets, not waiting for answers.
  for (int i = 0; i < 3000; ++i) hostile.SendTo(tunnel, name("FLOOD.MAP", 9));
  // Reads until a second passes in silence. Otherwise a late answer to the flood could be taken
  // for the answer to the next exchange.
  while (hostile.Receive(1000)) {
  }
  EXPECT_TRUE(exchange(name("LAST.MAP", 8))) << "still receiving after the flood";
  EXPECT_TRUE(exchange(data(7, 8)));

  receiver.PressKey();
  EXPECT_EQ(receiver.WaitForExit(10s), 0) << receiver.output;
  // The exact set also proves that none of the refused names left a file. FLOOD.MAP is there
  // although it was sent names and no data.
  EXPECT_EQ(FilesIn(To()), (std::set<std::string>{"GK.EXE", "COMMIT.DAT", "GORVASH.CFG",
                                                  "FIRST.MAP", "FLOOD.MAP"}));
  for (const char* file : {"GK.EXE", "COMMIT.DAT", "GORVASH.CFG"}) {
    EXPECT_EQ(ReadFile(To() / file), game) << file;
  }
  // One good block of ones is the entire file, so the packets with counts 513 and 65535 added
  // nothing.
  EXPECT_EQ(ReadFile(To() / "FIRST.MAP"), Bytes(512, 1));
  EXPECT_FALSE(fs::exists(To() / "LAST.MAP")) << "cut off by the key, it is dropped";
  EXPECT_FALSE(fs::exists(outside));
  EXPECT_FALSE(fs::exists(To() / "STRANGE.MAP"));
}

#ifdef GK_DOS_PEERS
TEST_F(DosBoxTunnelTest, ADosListenerGetsTheNameAndDataPacketsAsThePartLaysThemOut) {
  // 600 bytes split into 512 and 88, which with the name and the end packet gives the four packets
  // expected below.
  const Bytes map = Pattern(600, 9);
  WriteFile(From() / "SMALL.MAP", map);
  const fs::path dos = base.Path() / "dos";
  // The listener is started before the sender, so that it can record the stream from the name
  // packet on.
  DosPeer peer(*server, fs::path(GK_DOS_PEERS) / "IPXLSN.COM", dos);
  SpawnedProgram sender = Tool({"send", From().string(), "SMALL.MAP"});
  EXPECT_EQ(sender.WaitForExit(60s), 0) << sender.output;
  EXPECT_EQ(peer.WaitForExit(60s), 0);

  const Bytes log = ReadFile(dos / "PACKETS.BIN");
  // The log holds whole packets of 576 bytes back to back, 2304 in all. The size is asserted
  // because the slices below index into it unchecked.
  ASSERT_EQ(log.size(), 4u * 576) << "name, two data packets, end";
  const auto packet = [&](int i) {
    return Bytes(log.begin() + i * 576, log.begin() + i * 576 + 576);
  };
  for (int i = 0; i < 4; ++i) {
    const Bytes p = packet(i);
    SCOPED_TRACE(i);
    EXPECT_EQ(p[5], 4) << "packet type";
    EXPECT_EQ(Bytes(p.begin() + 2, p.begin() + 4), (Bytes{0x02, 0x40})) << "IPX length 576";
    EXPECT_EQ(Bytes(p.begin() + 16, p.begin() + 18), (Bytes{0x55, 0x55})) << "socket";
    EXPECT_EQ(Bytes(p.begin() + 28, p.begin() + 30), (Bytes{0x55, 0x55})) << "source socket";
    EXPECT_EQ(Bytes(p.begin() + 10, p.begin() + 16), Bytes(6, 0xFF))
        << "to all nodes, as the header holds it";
  }
  const Bytes name = packet(0);
  EXPECT_EQ(name[30], 0) << "kind: name";
  EXPECT_EQ(std::string(name.begin() + 32, name.begin() + 32 + name[31]), "SMALL.MAP");
  const Bytes first = packet(1);
  const Bytes second = packet(2);
  EXPECT_EQ(first[30], 2);
  // The big-endian count 02 00 is 512. The file's bytes begin at 33, after the 30-byte header, the
  // kind and the two count bytes.
  EXPECT_EQ(Bytes(first.begin() + 31, first.begin() + 33), (Bytes{0x02, 0x00}));
  EXPECT_EQ(Bytes(first.begin() + 33, first.begin() + 33 + 512),
            Bytes(map.begin(), map.begin() + 512));
  EXPECT_EQ(Bytes(second.begin() + 31, second.begin() + 33), (Bytes{0x00, 0x58})) << "88";
  EXPECT_EQ(Bytes(second.begin() + 33, second.begin() + 33 + 88),
            Bytes(map.begin() + 512, map.end()));
  EXPECT_EQ(packet(3)[30], 1) << "kind: end";
}
#endif

}  // namespace
}  // namespace gk::test
