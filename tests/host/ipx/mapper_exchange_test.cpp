// Two real Mappers, each in a terminal of its own, swap maps through
// DOSBox's tunnel server: ALT-A on one, ALT-R on the other.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/virtual/temporary_directory.h"
#include "tests/host/ipx/tunnel_processes.h"
#include "tests/support/host_files.h"
#include "tests/support/mapper_machine.h"
#include "tests/support/tmux_session.h"

namespace gk::pty {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr std::uint32_t kBlue = 0x0000AA, kLightRed = 0xFF5555, kYellow = 0xFFFF55,
                        kBrown = 0xAA5500;

// The characters of cells from (column, row) on; '?' for one beyond ASCII.
std::string CellsAt(const TerminalScreen& screen, int column, int row, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    const char32_t c = screen.At(column + i, row).character;
    text += c < 0x80 ? static_cast<char>(c) : '?';
  }
  return text;
}

class MapperExchange : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    if (!FindExecutable("dosbox")) GTEST_SKIP() << "dosbox is not installed";
    if (!sender.Problem().empty()) GTEST_SKIP() << sender.Problem();
    server.emplace(base.Path());
    ASSERT_TRUE(server->WaitUntilServing(30s)) << "DOSBox's tunnel server did not answer";
  }
  static fs::path Maps(const MapperMachine& machine) {
    return machine.GameDirectory().parent_path() / "MAPS";
  }
  // The Mapper of the machine in a terminal, on the tunnel, in its browser.
  std::unique_ptr<TmuxSession> StartBrowser(const MapperMachine& machine) {
    auto session = std::make_unique<TmuxSession>(
        80, 25, machine.GameDirectory(), std::vector<std::string>{machine.Binary().string()},
        std::vector<std::string>{"COLORTERM=truecolor", server->Setting()});
    EXPECT_TRUE(session->Started());
    WaitForMainScreen(*session);
    session->SendKeys({"u"});
    EXPECT_TRUE(session->WaitForText(" Directory: ", 10s)) << session->Capture().Text();
    return session;
  }
  // The main screen once faded in: keys typed during the fade are flushed.
  static void WaitForMainScreen(TmuxSession& session) {
    const auto screen = session.WaitFor(
        [](const TerminalScreen& s) {
          return s.Row(1).find("GORVASH KELBRUN Mapper") != std::string::npos &&
                 s.At(1, 1).background == kBrown;
        },
        10s);
    EXPECT_TRUE(screen) << "no main screen:\n" << session.Capture().Text();
  }
  void Quit(TmuxSession& session) {
    session.SendKeys({"Escape"});
    WaitForMainScreen(session);
    session.SendKeys({"Escape"});
    EXPECT_EQ(session.WaitForExit(10s), 0);
  }

  TemporaryDirectory base;
  std::optional<test::DosBoxTunnelServer> server;
  MapperMachine sender;
  MapperMachine receiver;
};

TEST_F(MapperExchange, AltASendsEveryMapAndAltRStoresThemByteForByte) {
  const fs::path shared = GK_SHARED_MAPS;
  std::vector<std::string> names;
  if (fs::exists(shared / "SEWER.MAP")) {
    for (const char* name : {"CONAM.MAP", "SEWER.MAP"}) {
      fs::copy_file(shared / name, Maps(sender) / name);
      names.push_back(name);
    }
  }
  // A map big enough that both boxes stand long enough to be seen.
  std::string big(1 << 20, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 13 + (i >> 10));
  testing::WriteHostFile(Maps(sender) / "ZBIG.MAP", big);
  testing::WriteHostFile(Maps(sender) / "EMPTY.MAP", "");
  names.insert(names.begin(), "EMPTY.MAP");
  names.push_back("ZBIG.MAP");
  std::sort(names.begin(), names.end());

  const auto in = StartBrowser(receiver);
  const auto out = StartBrowser(sender);
  in->SendKeys({"M-r"});
  const auto waiting = in->WaitForText("Receiving:", 10s);
  ASSERT_TRUE(waiting) << in->Capture().Text();
  EXPECT_EQ(CellsAt(*waiting, 29, 13, 10), "Receiving:");
  EXPECT_EQ(waiting->At(29, 13).foreground, kYellow);
  EXPECT_EQ(waiting->At(29, 13).background, kBlue);
  EXPECT_EQ(waiting->At(27, 13).foreground, kLightRed) << "the frame";

  out->SendKeys({"M-a"});
  const auto sending = out->WaitForText("Sending: ZBIG.MAP", 20s);
  ASSERT_TRUE(sending) << out->Capture().Text();
  EXPECT_EQ(CellsAt(*sending, 30, 13, 17), "Sending: ZBIG.MAP");
  const auto receiving = in->WaitFor(
      [](const TerminalScreen& s) { return CellsAt(s, 40, 13, 13) == "ZBIG.MAP     "; }, 10s);
  ASSERT_TRUE(receiving) << in->Capture().Text();
  EXPECT_EQ(receiving->At(40, 13).foreground, kYellow);
  EXPECT_EQ(receiving->At(52, 13).background, kBlue);

  // Both browsers come back when the end packet has been answered; the
  // receiver's scan lists the new maps.
  ASSERT_TRUE(out->WaitUntilGone("Sending:", 30s)) << out->Capture().Text();
  ASSERT_TRUE(in->WaitUntilGone("Receiving:", 30s)) << in->Capture().Text();
  const auto list = in->WaitForText("Maps:   " + std::to_string(names.size()), 10s);
  EXPECT_TRUE(list) << in->Capture().Text();
  for (const std::string& name : names) {
    EXPECT_EQ(testing::ReadHostFile(Maps(receiver) / name),
              testing::ReadHostFile(Maps(sender) / name))
        << name;
  }
  Quit(*out);
  Quit(*in);
}

}  // namespace
}  // namespace gk::pty
