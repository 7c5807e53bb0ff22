// The main menu's usermap keys: U opens the browser, Tab and ALT-I look at the chosen map.
#include <gtest/gtest.h>

#include "tests/support/mapper_fixture.h"
#include "usermaps/usermap_browser.h"

namespace gk::testing {
namespace {

class MainMenuUsermap : public MainScreenTest {
 protected:
  MainMenuUsermap() {
    // A 26-byte map whose first four bytes hold 7, low byte first. The explicit length keeps the
    // zero bytes, where a plain C string would stop.
    WriteFile("MAPS/CASTLE.MAP", std::string("\x07\0\0\0", 4) + std::string(22, '\0'));
    // Keeps a copy of row 25 at each clock notification, so that a message already gone from the
    // screen can still be found.
    machine.clock.AddListener([this](std::uint64_t) { statusRows.push_back(machine.Row(25)); });
  }
  bool AlertShown(const std::string& text) const {
    return std::any_of(statusRows.begin(), statusRows.end(),
                       [&](const std::string& row) { return row.find(text) != row.npos; });
  }
  std::vector<std::string> statusRows;
};

TEST_F(MainMenuUsermap, UChoosesAMapAndEscInTheBrowserClearsIt) {
  MapperSettings.Episode = "2";
  MapperSettings.Level = "3";
  Type("u");
  TypeExtended(scan::kDown);  // \.. ARENA CASTLE
  machine.PushExtended(scan::kDown);
  machine.PushKey(kEnter);
  NextScreen();
  machine.PushCheck([this] {
    EXPECT_EQ(MapperSettings.UsermapName, "CASTLE");
    EXPECT_EQ(MapperSettings.UsermapPath, "C:\\MAPS\\CASTLE.MAP");
    EXPECT_EQ(MapperSettings.Episode, "9");
    EXPECT_EQ(machine.Text(49, 9, 6), "CASTLE") << machine.Dump();
    EXPECT_EQ(machine.Text(50, 6, 4), "none") << "the stock level is dropped";
  });
  Type("U");
  NextScreen();
  // Counted from 0: the parent directory is 0, ARENA 1 and CASTLE 2.
  machine.PushCheck([this] { EXPECT_EQ(ListCursor, 2) << "on the chosen map"; });
  machine.PushKey(kEsc);
  NextScreen();
  machine.PushCheck([this] {
    EXPECT_EQ(MapperSettings.UsermapName, "none");
    EXPECT_EQ(MapperSettings.UsermapPath, "");
    EXPECT_EQ(MapperSettings.Episode, "9") << "Esc leaves the episode";
  });
  machine.PushKey(kEsc);
  EXPECT_EQ(RunMainScreen(), 0);
}

TEST_F(MainMenuUsermap, TabAndAltINeedAUsableMap) {
  Type("\t");
  TypeExtended(scan::AltLetter('I'));
  Type("", 3000);
  // ARENA is chosen only inside this check, so the Tab and ALT-I queued before it meet no chosen
  // map. Clearing the rows keeps the first message from being found again in later checks.
  machine.PushCheck([this] {
    EXPECT_TRUE(AlertShown("No Map selected !"));
    statusRows.clear();
    SelectArena();  // 26 zero bytes: no version-7 map
  });
  Type("\t");
  Type("", 3000);
  machine.PushCheck([this] {
    EXPECT_TRUE(AlertShown("ARENA is not a Gorvash Kelbrun map !"));
    // Set directly instead of through the browser; CASTLE carries the version 7 header, so ALT-I
    // is expected to show it.
    MapperSettings.UsermapName = "CASTLE";
    MapperSettings.UsermapPath = "C:\\MAPS\\CASTLE.MAP";
  });
  TypeExtended(scan::AltLetter('I'));
  machine.PushPause(1);
  machine.PushCheck(
      [this] { EXPECT_NE(machine.Dump().find("CASTLE"), std::string::npos) << machine.Dump(); });
  machine.PushKey(kEsc);
  NextScreen();
  machine.PushCheck([this] {
    // find counts from 0, so 26 means that the title starts in column 27.
    EXPECT_EQ(machine.Row(1).find("GORVASH KELBRUN Mapper"), 26u) << "the main screen again";
  });
  machine.PushKey(kEsc);
  EXPECT_EQ(RunMainScreen(), 0);
}

}  // namespace
}  // namespace gk::testing
