// The main menu's ALT-S: the selected usermap sent to a scripted peer.
#include <gtest/gtest.h>

#include "ipx/ipx_channel.h"
#include "platform/virtual/temporary_directory.h"
#include "settings/files/current_directory.h"
#include "shell/mapper_state.h"
#include "tests/ipx/scripted_peer.h"
#include "tests/support/mapper_fixture.h"
#include "tests/support/unprivileged_user.h"

namespace gk::testing {
namespace {

// Presses ALT-S in the main menu and checks the packets sent, the messages on row 25 and that the
// menu goes on until Esc. The constructor resets the global state and brings the Mapper to its
// main screen; a test then selects a usermap, queues its keys and calls RunMainScreen(). Messages
// on row 25 are gone by the end of a run, so clock listeners collect that row while time passes.
// The last test does without this fixture and sets the global settings itself, as it runs as
// another user.
class MainMenuSend : public MapperTest {
 protected:
  MainMenuSend() {
    ResetMapperState();
    StartAtMainScreen();
  }
  // The kinds of the packets sent, with the name packet's name.
  std::vector<std::string> Sent() const {
    std::vector<std::string> kinds;
    // Opens and listens are passed over, and data packets are listed without their counts, so a
    // stream reads as name, data, end.
    for (const auto& request : machine.ipx.requests) {
      if (request.function != ipx::kSendPacket) continue;
      const test::Bytes payload = test::PayloadOf(request.data);
      kinds.push_back(payload[0] == 0   ? "name " + std::string(payload.begin() + 2,
                                                                payload.begin() + 2 + payload[1])
                      : payload[0] == 1 ? "end"
                                        : "data");
    }
    return kinds;
  }
};

TEST_F(MainMenuSend, SendsTheUsermapFromItsDirectoryWhichStaysCurrent) {
  SelectArena();
  // These 16 bytes fit in a single data packet; ALT-S does not look at whether they form a map.
  WriteFile("MAPS/ARENA.MAP", "not a map at all");  // sent all the same
  test::ReceivingPeer peer(machine);
  std::vector<std::string> bars;
  machine.clock.AddListener([&](std::uint64_t) { bars.push_back(machine.Row(25)); });
  TypeExtended(scan::AltLetter('S'));
  machine.PushPause(60'000);  // a key would end the transfer
  // The check runs after the transfer but before Esc, while the menu is still on the screen.
  machine.PushCheck([this] {
    EXPECT_EQ(CurrentDirectoryPath(machine.platform()), "C:\\MAPS");
    // RowOf() gives 0 here for a text that stands on no row.
    EXPECT_EQ(RowOf("Sending:"), 0) << "the status line is back";
  });
  machine.PushKey(kEsc);
  RunMainScreen();
  EXPECT_EQ(Sent(), (std::vector<std::string>{"name ARENA.MAP", "data", "end"}));
  const std::string bar = "Sending: ARENA.MAP";
  const bool shown = std::any_of(bars.begin(), bars.end(), [&](const std::string& row) {
    return row.find(bar) != std::string::npos;
  });
  EXPECT_TRUE(shown);
}

// Both refusals come before the first request to the driver, so not even an open is recorded. The
// two cases share one machine and run in this order.
TEST_F(MainMenuSend, RefusesWithoutADriverOrWithoutAMap) {
  struct Case {
    bool driver;
    bool selected;
    const char* alert;
  };
  std::vector<std::string> bars;
  machine.clock.AddListener([&](std::uint64_t) { bars.push_back(machine.Row(25)); });
  for (const Case& c :
       {Case{false, true, "IPX not loaded !"}, Case{true, false, "No Map selected !"}}) {
    SCOPED_TRACE(c.alert);
    machine.ipx.installed = c.driver;
    if (c.selected) SelectArena();
    bars.clear();
    TypeExtended(scan::AltLetter('S'));
    // Esc is held back for three seconds, during which the listener can pick up the alert.
    machine.PushPause(3000);
    machine.PushKey(kEsc);
    RunMainScreen();
    EXPECT_TRUE(std::any_of(bars.begin(), bars.end(), [&](const std::string& row) {
      return row.find(c.alert) != std::string::npos;
    }));
    EXPECT_TRUE(machine.ipx.requests.empty());
    // The first case selects a map; without this line it would still be selected in the second,
    // which needs none.
    MapperSettings.UsermapName = "none";
  }
}

// A usermap that cannot be read (removed, or not the user's to read while
// the menu shows it) is refused on the status line; the Mapper goes on.
TEST_F(MainMenuSend, AUsermapThatCannotBeReadIsRefused) {
  SelectArena();
  test::ReceivingPeer peer(machine);
  std::vector<std::string> bars;
  machine.clock.AddListener([&](std::uint64_t) { bars.push_back(machine.Row(25)); });
  // The file goes away only once the main screen is up, so the menu still offers a map that is no
  // longer there.
  AtMainScreen([this] { std::filesystem::remove(machine.HostPath("MAPS/ARENA.MAP")); });
  TypeExtended(scan::AltLetter('S'));
  machine.PushPause(3000);
  machine.PushKey(kEsc);
  // SendMapFile() ends the program with code 2 when its file is missing, so the menu has to find
  // this out before calling it.
  EXPECT_EQ(RunMainScreen(), 0) << "ended by Esc, not by a runtime error";
  EXPECT_TRUE(std::any_of(bars.begin(), bars.end(), [](const std::string& row) {
    return row.find("Cannot read ARENA.MAP !") != std::string::npos;
  }));
  EXPECT_TRUE(machine.ipx.requests.empty()) << "nothing sent";
}

// The menu runs as nobody with a usermap it may not read.
using MainMenuSendUnprivileged = UnprivilegedUserTest;

TEST_F(MainMenuSendUnprivileged, AUsermapTheUserMayNotReadIsRefused) {
  TemporaryDirectory folder;
  namespace fs = std::filesystem;
  test::WriteHostFile(folder.Path() / "SECRET.MAP", test::Bytes(26, 0));
  // The folder is open to everybody, which leaves the permissions of the file itself as the reason
  // for the refusal.
  fs::permissions(folder.Path(), fs::perms::all);
  fs::permissions(folder.Path() / "SECRET.MAP", fs::perms::none);
  RunAsNobody([&] {
    VirtualPlatform other({{'C', folder.Path()}});
    ResetMapperState();
    MapperDirectory = "C:";
    MapperSettings.UsermapPath = "C:\\SECRET.MAP";
    MapperSettings.UsermapName = "SECRET";
    bool refused = false;
    other.clock.AddListener([&](std::uint64_t) {
      // The flag stays set once the message has been seen, even after the row changes again.
      refused = refused || other.Row(25).find("Cannot read SECRET.MAP !") != std::string::npos;
    });
    other.PushPause(1);
    other.PushExtended(scan::AltLetter('S'));
    other.PushPause(3000);
    other.PushKey(key::kEsc);
    const std::optional<int> ended = other.Run(RunMainMenu);
    // The sum is the number of failed checks. An empty result differs from 0 too, so the menu must
    // end with exit code 0.
    return (ended != 0) + !refused + !other.ipx.requests.empty();
  });
}

}  // namespace
}  // namespace gk::testing
