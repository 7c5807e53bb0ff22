// Real Mappers, each in a terminal of its own, swap maps through DOSBox's
// tunnel server: with each other, with a third one listening, and with DOS
// programs in DOSBox that answer as a DOS Mapper does.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>

#include "platform/virtual/temporary_directory.h"
#include "tests/host/ipx/tunnel_processes.h"
#include "tests/support/host_files.h"
#include "tests/support/mapper_machine.h"
#include "tests/support/pty_terminal.h"

namespace gk::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using gk::testing::ReadHostFile;
using gk::testing::WriteHostFile;

constexpr Rgb kBlue{0x00, 0x00, 0xAA};
constexpr Rgb kYellow{0xFF, 0xFF, 0x55};
constexpr const char* kAltA =
    "\x1b"
    "a";
constexpr const char* kAltM =
    "\x1b"
    "m";
constexpr const char* kAltR =
    "\x1b"
    "r";
constexpr const char* kAltS =
    "\x1b"
    "s";
constexpr const char* kEsc = "\x1b";

std::string Text(const std::u32string& text) {
  std::string out;
  for (char32_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

// Bytes that tell every position apart.
std::string Pattern(std::size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 13 + seed + (i >> 10));
  return bytes;
}

// One Mapper: its machine, and its terminal once started.
struct Mapper {
  pty::MapperMachine machine;
  std::unique_ptr<PtyTerminal> terminal;

  fs::path Maps() const { return machine.GameDirectory().parent_path() / "MAPS"; }
  std::string Screen() const { return terminal ? Text(terminal->ScreenText()) : ""; }
  bool Shows(std::u32string_view text) const { return terminal->Shows(text); }
  // Waits until the text has left the screen.
  bool WaitUntilGone(std::u32string_view text, std::chrono::milliseconds limit) {
    return terminal->WaitFor([&] { return !terminal->Shows(text); }, limit);
  }
};

// The files a map directory holds, by name.
std::map<std::string, std::string> FilesIn(const fs::path& directory) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(directory)) {
    files[entry.path().filename().string()] = ReadHostFile(entry.path());
  }
  return files;
}

// The same files, byte for byte, in both directories; a difference is told
// by name and size.
void ExpectSameFiles(const fs::path& copy, const fs::path& original) {
  const auto copied = FilesIn(copy);
  const auto files = FilesIn(original);
  std::vector<std::string> names, copiedNames;
  for (const auto& entry : files) names.push_back(entry.first);
  for (const auto& entry : copied) copiedNames.push_back(entry.first);
  ASSERT_EQ(copiedNames, names) << copy;
  for (const auto& [name, bytes] : files) {
    const std::string& got = copied.at(name);
    EXPECT_TRUE(got == bytes) << copy / name << ": " << got.size() << " bytes, " << bytes.size()
                              << " sent";
  }
}

// What a listening DOS peer logged: every packet of 576 bytes, in order.
struct LoggedStream {
  std::map<std::string, std::string> files;  // as the packets spell them
  std::vector<std::string> kinds;            // "name A.MAP", "data 512", "end"
  bool allBroadcast = true;                  // every destination node FF..FF
};

LoggedStream ReadLog(const fs::path& log) {
  const std::string bytes = ReadHostFile(log);
  LoggedStream stream;
  std::string current;
  for (std::size_t at = 0; at + 576 <= bytes.size(); at += 576) {
    const std::string packet = bytes.substr(at, 576);
    stream.allBroadcast = stream.allBroadcast && packet.substr(10, 6) == std::string(6, '\xFF');
    const std::string payload = packet.substr(30);
    if (payload[0] == 0) {
      current = payload.substr(2, static_cast<unsigned char>(payload[1]));
      stream.files[current].clear();
      stream.kinds.push_back("name " + current);
    } else if (payload[0] == 2) {
      const std::size_t count =
          static_cast<unsigned char>(payload[1]) << 8 | static_cast<unsigned char>(payload[2]);
      stream.files[current] += payload.substr(3, count);
      stream.kinds.push_back("data " + std::to_string(count));
    } else {
      stream.kinds.push_back(payload[0] == 1 ? "end" : "other");
    }
  }
  return stream;
}

// The packets a sender of these files sends, as the transfer lays them out.
std::vector<std::string> PacketsFor(const std::vector<std::pair<std::string, std::size_t>>& files) {
  std::vector<std::string> kinds;
  for (const auto& [name, size] : files) {
    kinds.push_back("name " + name);
    for (std::size_t sent = 0; sent < size; sent += 512) {
      kinds.push_back("data " + std::to_string(std::min<std::size_t>(512, size - sent)));
    }
  }
  kinds.push_back("end");
  return kinds;
}

class MapperExchange : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!FindExecutable("dosbox")) GTEST_SKIP() << "dosbox is not installed";
    if (!first.machine.Problem().empty()) GTEST_SKIP() << first.machine.Problem();
    server.emplace(base.Path() / "server");
    ASSERT_TRUE(server->WaitUntilServing(30s)) << "DOSBox's tunnel server did not answer";
  }
  // The Mapper in a terminal, on the tunnel, in its browser.
  void StartBrowser(Mapper& mapper) {
    PtyTerminal::Options options;
    options.workingDirectory = mapper.machine.GameDirectory().string();
    options.environment = {server->Setting(), "COLORTERM=truecolor",
                           "HOME=" + mapper.machine.GameDirectory().parent_path().string()};
    mapper.terminal = std::make_unique<PtyTerminal>(mapper.machine.Binary().string(),
                                                    std::vector<std::string>{}, options);
    ASSERT_TRUE(mapper.terminal->WaitForText(U"*** GORVASH KELBRUN Mapper v1.0 ***"))
        << mapper.Screen();
    mapper.terminal->Settle(800ms);  // the fade, whose keys are flushed
    mapper.terminal->Type("u");
    ASSERT_TRUE(mapper.terminal->WaitForText(U" Directory: ")) << mapper.Screen();
  }
  void Receive(Mapper& mapper) {
    mapper.terminal->Type(kAltR);
    ASSERT_TRUE(mapper.terminal->WaitForText(U"Receiving:")) << mapper.Screen();
  }
  // Maps of the sizes that matter, and the public ones where present.
  std::vector<std::pair<std::string, std::size_t>> PutMaps(const Mapper& mapper, bool publicOnes) {
    std::vector<std::pair<std::string, std::size_t>> made{
        {"BIG.MAP", 150'001}, {"EMPTY.MAP", 0}, {"ONE.MAP", 512}, {"THREE.MAP", 1100}};
    for (const auto& [name, size] : made) WriteHostFile(mapper.Maps() / name, Pattern(size, 7));
    const fs::path shared = GK_SHARED_MAPS;
    if (publicOnes && fs::exists(shared / "SEWER.MAP")) {
      for (const char* name : {"CONAM.MAP", "SEWER.MAP"}) {
        fs::copy_file(shared / name, mapper.Maps() / name);
        made.emplace_back(name, fs::file_size(shared / name));
      }
    }
    std::sort(made.begin(), made.end());
    return made;
  }
  void Quit(Mapper& mapper) {
    mapper.terminal->Type(kEsc);
    ASSERT_TRUE(mapper.terminal->WaitForText(U"*** GORVASH KELBRUN Mapper v1.0 ***"))
        << mapper.Screen();
    mapper.terminal->Settle(800ms);
    mapper.terminal->Type(kEsc);
    const auto status = mapper.terminal->WaitForExit();
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << mapper.Screen();
  }

  TemporaryDirectory base;
  std::optional<DosBoxTunnelServer> server;
  Mapper first;
  Mapper second;
};

TEST_F(MapperExchange, AltASendsEveryMapAndAltRStoresThemByteForByte) {
  const auto maps = PutMaps(first, true);
  StartBrowser(second);
  StartBrowser(first);
  Receive(second);
  EXPECT_EQ(second.terminal->Foreground(29, 13), kYellow);
  EXPECT_EQ(second.terminal->Background(29, 13), kBlue);

  first.terminal->Type(kAltA);
  ASSERT_TRUE(first.terminal->WaitForText(U"Sending: BIG.MAP", 20s)) << first.Screen();
  ASSERT_TRUE(second.terminal->WaitFor([&] {
    return Text(second.terminal->RowText(13)).substr(39, 13) == "BIG.MAP      ";
  })) << second.Screen();

  // Both browsers come back when the end packet has been answered; the
  // receiver's scan lists the new maps.
  ASSERT_TRUE(first.WaitUntilGone(U"Sending:", 60s)) << first.Screen();
  ASSERT_TRUE(second.WaitUntilGone(U"Receiving:", 30s)) << second.Screen();
  EXPECT_TRUE(second.terminal->WaitForText(U"Maps:   " + U32(std::to_string(maps.size()))))
      << second.Screen();
  ExpectSameFiles(second.Maps(), first.Maps());
  Quit(first);
  Quit(second);
}

// A third Mapper receiving on the same server: the first answer binds the
// sender to one receiver, and the broadcasts reach the other one as well,
// which keeps whole copies.
TEST_F(MapperExchange, AThirdMapperReceivingDisturbsNothingAndKeepsWholeCopies) {
  Mapper third;
  PutMaps(first, false);
  StartBrowser(second);
  StartBrowser(third);
  StartBrowser(first);
  Receive(second);
  Receive(third);
  first.terminal->Type(kAltA);
  ASSERT_TRUE(first.WaitUntilGone(U"Sending:", 60s)) << first.Screen();
  ASSERT_TRUE(second.WaitUntilGone(U"Receiving:", 30s)) << second.Screen();
  ASSERT_TRUE(third.WaitUntilGone(U"Receiving:", 30s)) << third.Screen();
  ExpectSameFiles(second.Maps(), first.Maps());
  ExpectSameFiles(third.Maps(), first.Maps());
  Quit(first);
  Quit(second);
  Quit(third);
}

#ifdef GK_DOS_PEERS
struct DosSendCase {
  const char* name;
  std::vector<std::pair<std::string, std::size_t>> files;
};

void PrintTo(const DosSendCase& c, std::ostream* out) {
  *out << c.name;
}

class FromDos : public MapperExchange, public ::testing::WithParamInterface<DosSendCase> {};

// A DOS sender in DOSBox, its header left as it built it: the Mapper's
// answers (its buffer sent back) reach it, and the box ends with the end
// packet.
TEST_P(FromDos, AltRStoresWhatADosSenderSendsByteForByte) {
  const fs::path dos = base.Path() / "dos";
  std::string arguments;
  for (const auto& [name, size] : GetParam().files) {
    WriteHostFile(dos / name, Pattern(size, 3));
    arguments += " " + name;
  }
  StartBrowser(first);
  Receive(first);
  DosPeer peer(*server, fs::path(GK_DOS_PEERS) / "IPXSND.COM", dos, arguments);
  EXPECT_EQ(peer.WaitForExit(120s), 0);
  EXPECT_TRUE(fs::exists(dos / "ANSWERED.TXT")) << "every packet was answered";
  ASSERT_TRUE(first.WaitUntilGone(U"Receiving:", 10s)) << first.Screen();
  for (const auto& [name, size] : GetParam().files) {
    EXPECT_TRUE(ReadHostFile(first.Maps() / name) == Pattern(size, 3)) << name;
  }
  Quit(first);
}

INSTANTIATE_TEST_SUITE_P(Streams, FromDos,
                         ::testing::Values(DosSendCase{"one_map", {{"ARENA.MAP", 1100}}},
                                           DosSendCase{"several_maps",
                                                       {{"ARENA.MAP", 1100},
                                                        {"EMPTY.MAP", 0},
                                                        {"ONE.MAP", 512},
                                                        {"LARGER.MAP", 9000}}}),
                         [](const ::testing::TestParamInfo<DosSendCase>& info) {
                           return std::string(info.param.name);
                         });

struct DosListenCase {
  const char* name;
  std::vector<std::string> keys;  // typed in the browser, each once the box before it ended
  std::vector<std::pair<std::string, std::size_t>> sent;
};

void PrintTo(const DosListenCase& c, std::ostream* out) {
  *out << c.name;
}

class ToDos : public MapperExchange, public ::testing::WithParamInterface<DosListenCase> {};

// A DOS listener in DOSBox logs every packet and answers it with its buffer
// unchanged: each sending box ends without a key.
TEST_P(ToDos, ADosListenerGetsEveryPacketAndEverySendEnds) {
  for (const auto& [name, size] : std::vector<std::pair<std::string, std::size_t>>{
           {"ARENA.MAP", 1100}, {"BASE.MAP", 0}, {"CAVE.MAP", 2048}}) {
    WriteHostFile(first.Maps() / name, Pattern(size, 5));
  }
  StartBrowser(first);
  const fs::path dos = base.Path() / "dos";
  DosPeer peer(*server, fs::path(GK_DOS_PEERS) / "IPXLSN.COM", dos);
  for (const std::string& key : GetParam().keys) {
    first.terminal->Type(key);
    first.terminal->Settle(300ms);
    ASSERT_TRUE(first.WaitUntilGone(U"Sending:", 60s)) << key << "\n" << first.Screen();
  }
  EXPECT_EQ(peer.WaitForExit(60s), 0);
  LoggedStream log = ReadLog(dos / "PACKETS.BIN");
  EXPECT_EQ(log.kinds, PacketsFor(GetParam().sent));
  EXPECT_TRUE(log.allBroadcast) << "the Mapper keeps the broadcast node in its header";
  for (const auto& [name, size] : GetParam().sent) {
    EXPECT_TRUE(log.files[name] == Pattern(size, 5)) << name;
  }
  Quit(first);
}

INSTANTIATE_TEST_SUITE_P(
    Sends, ToDos,
    ::testing::Values(
        DosListenCase{"alt_s", {"c", kAltS}, {{"CAVE.MAP", 2048}}},
        DosListenCase{"alt_a", {kAltA}, {{"ARENA.MAP", 1100}, {"BASE.MAP", 0}, {"CAVE.MAP", 2048}}},
        DosListenCase{"multi_send",
                      {kAltM, "c", " ", "a", " ", kEsc},
                      {{"CAVE.MAP", 2048}, {"ARENA.MAP", 1100}}}),
    [](const ::testing::TestParamInfo<DosListenCase>& info) {
      return std::string(info.param.name);
    });
#endif

}  // namespace
}  // namespace gk::test
