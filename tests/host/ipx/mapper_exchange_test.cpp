// Two real Mappers, each in a terminal of its own, swap maps through
// DOSBox's tunnel server: ALT-A on one, ALT-R on the other.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/virtual/temporary_directory.h"
#include "tests/host/ipx/tunnel_processes.h"
#include "tests/host/terminal/vga_colours.h"
#include "tests/support/host_files.h"
#include "tests/support/mapper_machine.h"
#include "tests/support/pty_terminal.h"

namespace gk::pty {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using test::PtyTerminal;
using test::U32;
using test::U8;
using namespace test::vga;

// The characters of cells from (column, row) on; '?' for one beyond ASCII.
std::string CellsAt(const PtyTerminal& terminal, int column, int row, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    const char32_t c = terminal.Glyph(column + i, row);
    text += c == 0 ? ' ' : c < 0x80 ? static_cast<char>(c) : '?';
  }
  return text;
}

class MapperExchange : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!FindExecutable("dosbox")) GTEST_SKIP() << "dosbox is not installed";
    if (!sender.Problem().empty()) GTEST_SKIP() << sender.Problem();
    server.emplace(base.Path());
    ASSERT_TRUE(server->WaitUntilServing(30s)) << "DOSBox's tunnel server did not answer";
  }
  static fs::path Maps(const MapperMachine& machine) {
    return machine.GameDirectory().parent_path() / "MAPS";
  }
  // The Mapper of the machine in a terminal, on the tunnel, in its browser.
  std::unique_ptr<PtyTerminal> StartBrowser(const MapperMachine& machine) {
    PtyTerminal::Options options;
    options.workingDirectory = machine.GameDirectory().string();
    options.environment = {server->Setting()};
    auto terminal = std::make_unique<PtyTerminal>(machine.Binary().string(),
                                                  std::vector<std::string>{}, options);
    EXPECT_TRUE(WaitForMainScreen(*terminal)) << "no main screen:\n" << Screen(*terminal);
    terminal->Type("u");
    EXPECT_TRUE(terminal->WaitForText(U" Directory: ")) << Screen(*terminal);
    return terminal;
  }
  static std::string Screen(const PtyTerminal& terminal) { return U8(terminal.ScreenText()); }
  // Waits until the text has gone from the screen.
  static bool WaitUntilGone(PtyTerminal& terminal, std::u32string_view text,
                            std::chrono::milliseconds limit) {
    return terminal.WaitFor([&] { return !terminal.Shows(text); }, limit);
  }
  static void Quit(PtyTerminal& terminal) {
    terminal.Type(test::keys::kEscape);
    EXPECT_TRUE(WaitForMainScreen(terminal)) << Screen(terminal);
    terminal.Type(test::keys::kEscape);
    const auto status = terminal.WaitForExit();
    ASSERT_TRUE(status.has_value()) << "the Mapper did not end";
    EXPECT_EQ(test::ExitCode(*status), 0);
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
  in->Type("\x1br");
  ASSERT_TRUE(in->WaitForText(U"Receiving:")) << Screen(*in);
  in->Settle(100ms);  // the rest of the box
  EXPECT_EQ(CellsAt(*in, 29, 13, 10), "Receiving:");
  EXPECT_EQ(in->Foreground(29, 13), kYellow);
  EXPECT_EQ(in->Background(29, 13), kBlue);
  EXPECT_EQ(in->Foreground(27, 13), kLightRed) << "the frame";

  out->Type(
      "\x1b"
      "a");
  ASSERT_TRUE(out->WaitForText(U"Sending: ZBIG.MAP", 20s)) << Screen(*out);
  EXPECT_EQ(CellsAt(*out, 30, 13, 17), "Sending: ZBIG.MAP");
  ASSERT_TRUE(in->WaitFor([&] { return CellsAt(*in, 40, 13, 13) == "ZBIG.MAP     "; }))
      << Screen(*in);
  EXPECT_EQ(in->Foreground(40, 13), kYellow);
  EXPECT_EQ(in->Background(52, 13), kBlue);

  // Both browsers come back when the end packet has been answered; the
  // receiver's scan lists the new maps.
  ASSERT_TRUE(WaitUntilGone(*out, U"Sending:", 30s)) << Screen(*out);
  ASSERT_TRUE(WaitUntilGone(*in, U"Receiving:", 30s)) << Screen(*in);
  EXPECT_TRUE(in->WaitForText(U32("Maps:   " + std::to_string(names.size())))) << Screen(*in);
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
