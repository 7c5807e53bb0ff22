/*
 * Checks the text work behind a DOSBox run, without starting DOSBox. One group of tests builds a
 * configuration from drive mounts, a launcher name and an optional IPX tunnel, and looks for the
 * expected lines in the result. Another removes the start-up batch from a player's own
 * configuration text. The last feeds a table of settings to the tunnel parser, whose result has
 * the type the builder takes as its tunnel.
 */
#include "platform/host/devices/dosbox_configuration.h"

#include <gtest/gtest.h>

namespace gk {
namespace {

TEST(DosBoxConfiguration, MountsTheDrivesRunsTheLauncherAndLeaves) {
  const std::string text = DosBoxConfiguration(
      {{'C', "/"}, {'D', "/srv/gk maps"}}, {'Y', "/tmp/gkmapper-abc"}, "GKLAUNCH", std::nullopt);
  const auto autoexec = text.find("[autoexec]\n");
  // Stops the test here, since substr would throw if given npos as its start.
  ASSERT_NE(autoexec, std::string::npos);
  EXPECT_EQ(text.substr(autoexec),
            "[autoexec]\n"
            "mount C \"/\"\n"
            "mount D \"/srv/gk maps\"\n"
            "mount Y \"/tmp/gkmapper-abc\"\n"
            "Y:\n"
            "GKLAUNCH\n"
            "exit\n");
  EXPECT_EQ(text.substr(0, autoexec), "# Written by the Mapper to run one DOS program.\n")
      << "no setting of its own over the player's";
}

TEST(DosBoxConfiguration, WithATunnelIpxIsOnAndConnected) {
  const std::string text =
      DosBoxConfiguration({{'C', "/"}}, {'Y', "/tmp/x"}, "GKLAUNCH", IpxTunnel{"127.0.0.1", 213});
  EXPECT_NE(text.find("[ipx]\nipx=true\n"), std::string::npos);
  // One search string spans three lines to fix their order: the connect command follows the last
  // mount and precedes the change to Y:.
  EXPECT_NE(text.find("mount Y \"/tmp/x\"\nipxnet connect 127.0.0.1 213\nY:\n"), std::string::npos);
}

// A directory that would break the mount line (or add lines to the batch
// DOSBox runs) is left out rather than written.
TEST(DosBoxConfiguration, UnmountableDirectoriesAreLeftOut) {
  // Each bad directory has its own reason: a double quote in D, percent signs in E, a line break
  // in F and an empty path in G.
  const std::string text = DosBoxConfiguration(
      {{'C', "/"}, {'D', "/a\"b"}, {'E', "/x%PATH%"}, {'F', "/new\nline"}, {'G', ""}},
      {'Y', "/tmp/x"}, "GKLAUNCH", std::nullopt);
  EXPECT_EQ(text.find("mount D"), std::string::npos);
  EXPECT_EQ(text.find("mount E"), std::string::npos);
  EXPECT_EQ(text.find("mount F"), std::string::npos);
  EXPECT_EQ(text.find("mount G"), std::string::npos);
  // A bad entry drops only itself; the valid mount stays.
  EXPECT_NE(text.find("mount C \"/\"\n"), std::string::npos);
}

TEST(DosBoxConfiguration, APlayersFileLosesOnlyItsStartUpBatch) {
  // Section names match in any case and after leading blanks. A batch ends at the next header,
  // which is kept with its indentation, and a second batch goes too. The last line gains the line
  // end it lacked.
  EXPECT_EQ(WithoutAutoexec("[sdl]\nfullscreen=true\n\n[autoexec]\nmount c /home/ann\nc:\n"
                            "  [Cpu]\ncycles=max\n [AUTOEXEC]\nkeyb gr\n[dos]\nems=false"),
            "[sdl]\nfullscreen=true\n\n  [Cpu]\ncycles=max\n[dos]\nems=false\n");
  EXPECT_EQ(WithoutAutoexec("[autoexec]\r\nmount c /\r\n[cpu]\r\ncore=dynamic\r\n"),
            "[cpu]\r\ncore=dynamic\r\n")
      << "CR LF lines";
  EXPECT_EQ(WithoutAutoexec(""), "");
}

struct TunnelCase {
  const char* setting;
  std::optional<IpxTunnel> tunnel;
};

// GoogleTest finds this by argument type, so it must stay in the namespace of TunnelCase.
// PrintToString quotes the setting and escapes its line breaks, keeping each name on one line.
void PrintTo(const TunnelCase& c, std::ostream* out) {
  *out << ::testing::PrintToString(std::string(c.setting));
}

class ParseIpxTunnelTest : public ::testing::TestWithParam<TunnelCase> {};

TEST_P(ParseIpxTunnelTest, AcceptsOnlyHostAndPort) {
  const TunnelCase& c = GetParam();
  const auto tunnel = ParseIpxTunnel(c.setting);
  // Must be an ASSERT: it guarantees that c.tunnel holds a value when the block below dereferences
  // it.
  ASSERT_EQ(tunnel.has_value(), c.tunnel.has_value()) << c.setting;
  if (tunnel) {
    EXPECT_EQ(tunnel->host, c.tunnel->host);
    EXPECT_EQ(tunnel->port, c.tunnel->port);
  }
}

// Ports run from 1 to 65535, so 0 and 65536 sit just outside. Blanks, line breaks and percent
// signs in a host are refused, as the host ends up in a batch line.
INSTANTIATE_TEST_SUITE_P(
    Settings, ParseIpxTunnelTest,
    ::testing::Values(TunnelCase{"127.0.0.1:213", IpxTunnel{"127.0.0.1", 213}},
                      TunnelCase{"ipx.example-host.net:19900",
                                 IpxTunnel{"ipx.example-host.net", 19900}},
                      TunnelCase{"host:65535", IpxTunnel{"host", 65535}},
                      TunnelCase{"", std::nullopt}, TunnelCase{"host", std::nullopt},
                      TunnelCase{":213", std::nullopt}, TunnelCase{"host:", std::nullopt},
                      TunnelCase{"host:0", std::nullopt}, TunnelCase{"host:65536", std::nullopt},
                      TunnelCase{"host:21x", std::nullopt}, TunnelCase{"host 1:213", std::nullopt},
                      TunnelCase{"host\nmount c /:213", std::nullopt},
                      TunnelCase{"a%b:213", std::nullopt}));

}  // namespace
}  // namespace gk
