#include <gtest/gtest.h>

#include "tests/usermaps/usermaps_fixture.h"
#include "usermaps/map_descriptions.h"

namespace gk::testing {
namespace {

constexpr std::uint8_t kCursor = 0x4F;
constexpr std::uint8_t kList = 0x0F;

class UsermapBrowser : public UsermapsTest {
 protected:
  // n maps M00... and nothing else in the drive root D:.
  void MapsOnD(int n) {
    for (int i = 0; i < n; ++i) {
      std::string number = std::to_string(i);
      number.insert(0, 3 - number.size(), '0');
      WriteHostFile(emptyDrive.Path() / ("M" + number + ".MAP"), EmptyMap());
    }
    MapperSettings.MapDirectory = "D:";
    MapperSettings.MapRootDirectory = "D:";
  }
  void ExpectCursorAt(int position) {
    Check([this, position] {
      EXPECT_EQ(ListCursor, position);
      EXPECT_EQ(CursorAttribute(position), kCursor) << machine.Dump();
    });
  }
  void Press(std::uint8_t scanCode, int expected) {
    Extended(scanCode);
    ExpectCursorAt(expected);
  }
};

TEST_F(UsermapBrowser, EmptyDriveRootShowsItsLineAndTakesNoMapKeys) {
  MapperSettings.MapDirectory = "D:";
  NextShowing();
  Check([this] {
    EXPECT_EQ(machine.Text(1, 1, 16), " Directory: D:\\ ");
    EXPECT_EQ(machine.Text(70, 1, 9), "Maps:   0");
    EXPECT_EQ(machine.Attribute(1, 1), 0x1E);
    EXPECT_EQ(machine.Row(25),
              std::string(22, ' ') + "No Maps found in current directory !" + std::string(22, ' '));
    EXPECT_EQ(machine.Attribute(80, 25), 0x4E);
    EXPECT_EQ(machine.Char(10, 2), ' ') << "no rule without an entry";
  });
  Keys("a");
  machine.PushKey(key::kTab);
  Extended(scan::kInsert);
  Extended(scan::kDelete);
  Extended(scan::AltLetter('I'));
  Check([this] {
    EXPECT_TRUE(machine.speaker.tones.empty()) << machine.Dump();
    EXPECT_EQ(machine.Text(1, 1, 16), " Directory: D:\\ ");
  });
  machine.PushKey(key::kEnter);  // on no entry: a new showing, nothing more
  ThenEsc();
  Browse();
  EXPECT_EQ(BrowserMapName, "none");
}

TEST_F(UsermapBrowser, QuickFindJumpsToTheFirstMapOfALetter) {
  Directory("MAPS/OLD");
  Map("MAPS/ARENA.MAP");
  Map("MAPS/ATOLL.MAP");
  Map("MAPS/CASTLE.MAP");
  NextShowing();
  Keys("c");
  ExpectCursorAt(4);
  Keys("a");
  ExpectCursorAt(2);
  Keys("A");
  ExpectCursorAt(2);
  Keys("b");
  ExpectCursorAt(0);
  Check([this] { EXPECT_EQ(CursorAttribute(2), kList); });
  Keys("0");  // not a quick-find key
  ExpectCursorAt(0);
  ThenEsc();
  Browse();
}

TEST_F(UsermapBrowser, ArrowsHomeAndEndKeepToTheList) {
  MapsOnD(30);
  NextShowing();
  Press(scan::kUp, 0);
  Press(scan::kLeft, 0);
  Press(scan::kRight, 23);
  Press(scan::kRight, 23) /* 46 is beyond the list */;
  Press(scan::kHome, 0);
  for (int i = 1; i <= 5; ++i) Press(scan::kDown, i);
  Press(scan::kRight, 28);
  Press(scan::kLeft, 5);
  for (int i = 6; i <= 10; ++i) Press(scan::kDown, i);
  Press(scan::kRight, 10) /* 33 is beyond the list */;
  Press(scan::kEnd, 29);
  Press(scan::kDown, 29);
  Check([this] {
    for (int column = 10; column <= 70; column += 10) {
      EXPECT_EQ(machine.Char(column, 2), column <= 20 ? 0xB3 : ' ') << column;
    }
    EXPECT_EQ(machine.Attribute(20, 24), 0x09);
    EXPECT_EQ(machine.Char(20, 25), ' ') << "the rule leaves the status row";
  });
  ThenEsc();
  Browse();
}

TEST_F(UsermapBrowser, EndWithOneEntryStaysOnIt) {
  MapsOnD(1);
  NextShowing();
  Press(scan::kEnd, 0);
  ThenEsc();
  Browse();
}

TEST_F(UsermapBrowser, FiftyLineLayout) {
  MapsOnD(185);
  WriteHostFile(emptyDrive.Path() / "M000.MAP", "not a map");
  NextShowing();
  Check([this] {
    EXPECT_EQ(machine.display.mode, VideoMode::Text80x50);
    EXPECT_EQ(machine.Text(3, 50, 14), "Select <Enter>");
    EXPECT_EQ(machine.Attribute(1, 50), 0x1E);
    EXPECT_EQ(machine.Char(40, 49), 0xB3);
    EXPECT_EQ(machine.Char(50, 2), ' ') << "no rule behind the fourth column";
  });
  Press(scan::kRight, 48);
  Press(scan::kRight, 96);
  Press(scan::kLeft, 48);
  Press(scan::kEnd, 184);
  Press(scan::kRight, 184);
  Press(scan::kHome, 0);
  Extended(scan::AltLetter('I'));  // M000 is no map: the error box
  NextShowing();
  ExpectCursorAt(0);
  ThenEsc();
  WatchWaits();
  Browse();
  EXPECT_TRUE(ShownWhileWaiting("Map is corrupt !", 33, 25, 0x9E));
  EXPECT_TRUE(ShownWhileWaiting("\xC9\xCD", 31, 24, 0x1C));
  EXPECT_TRUE(ShownWhileWaiting("\xBC", 50, 26, 0x1C));
  ASSERT_FALSE(machine.speaker.tones.empty());
  EXPECT_EQ(machine.speaker.tones.front().frequencyHz, 90);
}

TEST_F(UsermapBrowser, EnterOnAMapChoosesItAndEscClearsTheChoice) {
  Map("MAPS/ARENA.MAP");
  NextShowing();
  Extended(scan::kDown);
  Check([this] {
    EXPECT_EQ(machine.Row(1).substr(33, 13), "ARENA [1 Kb] ");
    EXPECT_EQ(machine.Attribute(1, 1), 0x13);
  });
  machine.PushKey(key::kEnter);
  Browse();
  EXPECT_EQ(MapperSettings.UsermapPath, "C:\\MAPS\\ARENA.MAP");
  EXPECT_EQ(BrowserMapName, "ARENA");

  ThenEsc();
  Browse();
  EXPECT_EQ(MapperSettings.UsermapPath, "");
  EXPECT_EQ(BrowserMapName, "none");
}

TEST_F(UsermapBrowser, TheCursorStartsOnTheSelectedUsermapInItsDirectory) {
  Map("MAPS/ARENA.MAP");
  Map("MAPS/CASTLE.MAP");
  Map("ELSE/CASTLE.MAP");
  const struct {
    const char* path;
    int cursor;
  } cases[] = {{"C:\\MAPS\\CASTLE.MAP", 2}, {"C:\\ELSE\\CASTLE.MAP", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    MapperSettings.UsermapPath = c.path;
    MapperSettings.UsermapName = "castle";
    LocateUsermap = true;
    NextShowing();
    ExpectCursorAt(c.cursor);
    Extended(scan::kF1);  // a new showing keeps the cursor; the flag is down
    NextShowing();
    ExpectCursorAt(c.cursor);
    machine.PushKey(key::kEsc);
    Browse();
  }
}

TEST_F(UsermapBrowser, DirectoriesAreEnteredByTheirWholeNames) {
  Directory("MAPS/LEVELS.NEW");
  Directory("MAPS/LEVELS.NEX");
  Map("MAPS/LEVELS.NEW/NEW.MAP");
  Map("MAPS/LEVELS.NEX/NEX.MAP");
  Directory("MAPS/LEVELS.NEW/DEEP");
  NextShowing();
  Check([this] {
    EXPECT_EQ(CellText(1), "\\LEVELS.N");
    EXPECT_EQ(CellText(2), "\\LEVELS.N");
  });
  Extended(scan::kDown);
  Extended(scan::kDown);
  machine.PushKey(key::kEnter);
  NextShowing();
  Check([this] {
    EXPECT_EQ(MapperSettings.MapDirectory, "C:\\MAPS\\LEVELS.NEX");
    EXPECT_EQ(CellText(1), "NEX");
    EXPECT_EQ(ListCursor, 0);
  });
  machine.PushKey(key::kEnter);  // on \..
  NextShowing();
  Check([this] {
    EXPECT_EQ(MapperSettings.MapDirectory, "C:\\MAPS");
    EXPECT_EQ(BrowseDirectory, "C:\\MAPS\\");
    EXPECT_EQ(ListCursor, 0);
  });
  Extended(scan::kDown);
  machine.PushKey(key::kEnter);
  NextShowing();
  Extended(scan::kDown);
  machine.PushKey(key::kEnter);  // into DEEP
  NextShowing();
  Check([this] { EXPECT_EQ(MapperSettings.MapDirectory, "C:\\MAPS\\LEVELS.NEW\\DEEP"); });
  machine.PushKey(key::kBackspace);
  NextShowing();
  Check([this] {
    EXPECT_EQ(MapperSettings.MapDirectory, "C:\\MAPS");
    EXPECT_EQ(ListCursor, 0);
  });
  machine.PushKey(key::kEsc);
  Browse();
}

TEST_F(UsermapBrowser, DeleteRemovesTheMapAndTheCursorStaysInTheList) {
  Map("MAPS/ARENA.MAP");
  Map("MAPS/CASTLE.MAP");
  Run([](Platform& p) { SetMapDescription(p, "CASTLE", "kept"); });
  NextShowing();
  Press(scan::kEnd, 2);
  Extended(scan::kDelete);
  NextShowing();
  ExpectCursorAt(1);
  Check([this] { EXPECT_EQ(CellText(1), "ARENA"); });
  ThenEsc();
  Browse();
  EXPECT_FALSE(std::filesystem::exists(machine.HostPath("MAPS/CASTLE.MAP")));
  EXPECT_EQ(DescriptionFile(), "[CASTLE] kept\r\n") << "its description stays";
}

TEST_F(UsermapBrowser, DeleteOfAReadOnlyMapLeavesItAndSaysSo) {
  Map("MAPS/ARENA.MAP");
  MakeReadOnly(machine.HostPath("MAPS/ARENA.MAP"));
  NextShowing();
  Extended(scan::kDown);
  Extended(scan::kDelete);
  NextShowing();
  ExpectCursorAt(1);
  ThenEsc();
  WatchWaits();
  Browse();
  EXPECT_TRUE(ShownWhileWaiting("Delete refused !", 33, 13, 0x9E));
  EXPECT_TRUE(std::filesystem::exists(machine.HostPath("MAPS/ARENA.MAP")));
  ASSERT_EQ(machine.speaker.tones.size(), 1u);
}

TEST_F(UsermapBrowser, InsReplacesAndRemovesTheDescription) {
  Map("MAPS/ARENA.MAP", EmptyMap() + std::string(34 * 1024, '\0'));
  NextShowing();
  Extended(scan::kDown);
  Extended(scan::kInsert);
  Check([this] {
    EXPECT_EQ(machine.Text(26, 12, 27), "< Enter comment for ARENA >");
    EXPECT_EQ(machine.Attribute(26, 12), 0x3F);
    EXPECT_EQ(machine.Char(4, 12), 0xC9);
    EXPECT_TRUE(machine.display.cursor.Visible());
    EXPECT_EQ(machine.display.cursor.column, 6);
    EXPECT_EQ(machine.display.cursor.row, 13);
  });
  Keys("Big arena");
  machine.PushKey(key::kEnter);
  NextShowing();
  Check([this] {
    EXPECT_EQ(machine.Row(1).substr(30, 20), " Big arena [34 Kb]  ");
    EXPECT_EQ(machine.Attribute(1, 1), 0x1B);
    EXPECT_EQ(ListCursor, 1);
  });
  Extended(scan::kInsert);
  machine.PushKey(key::kEnter);
  NextShowing();
  Check([this] {
    EXPECT_EQ(machine.Row(1).substr(33, 13), "ARENA [34 Kb]");
    EXPECT_EQ(machine.Attribute(1, 1), 0x13);
  });
  ThenEsc();
  Browse();
  EXPECT_EQ(DescriptionFile(), "");
}

// A host name holding console controls is measured, shown inside the
// information line as glyphs, and chosen by its own bytes.
TEST_F(UsermapBrowser, MapNamesWithControlBytesAreShownAndChosen) {
  Map("MAPS/B\bS.map", EmptyMap() + std::string(3000, '\0'));
  Run([](Platform& p) { SetMapDescription(p, "B\bS", "back\aspace"); });
  NextShowing();
  Extended(scan::kDown);
  Check([this] {
    EXPECT_EQ(machine.Row(1).substr(30, 20), " back\aspace [2 Kb]  ") << machine.Dump();
    EXPECT_EQ(machine.Text(1, 3, 9), "B\bS      ");
  });
  machine.PushKey(key::kEnter);
  Browse();
  EXPECT_EQ(MapperSettings.UsermapPath, "C:\\MAPS\\B\bS.MAP");
  EXPECT_EQ(BrowserMapName, "B\bS");
  EXPECT_TRUE(machine.speaker.tones.empty()) << "no bell was rung";
}

// A directory path has at most 67 characters: one that would be longer is
// not cut to another directory's name but refused.
TEST_F(UsermapBrowser, EnterRefusesADirectoryBeyondTheLongestPath) {
  const std::string deep = "MAPS/D1234567/D1234567/D1234567/D1234567/D1234567/D1234567";
  Directory(deep + "/LEVELS");
  Directory(deep + "/LEVELS.NEW");
  MapperSettings.MapDirectory = "C:\\" + deep;
  std::replace(MapperSettings.MapDirectory.chars.begin(), MapperSettings.MapDirectory.chars.end(),
               '/', '\\');
  ASSERT_EQ(MapperSettings.MapDirectory.Length(), 61u);
  NextShowing();
  Extended(scan::kEnd);  // \LEVELS.N
  machine.PushKey(key::kEnter);
  NextShowing();
  Check([this] {
    EXPECT_EQ(MapperSettings.MapDirectory.Length(), 61u) << "stayed";
    EXPECT_EQ(ListCursor, 2);
  });
  ThenEsc();
  WatchWaits();
  Browse();
  EXPECT_TRUE(ShownWhileWaiting("Path is too long", 33, 13, 0x9E));
}

// Real maps from the public: a version-7 map is previewed and its statistics
// shown; a version-8 one is refused with the error box.
TEST_F(UsermapBrowser, TabAndAltIOnRealMaps) {
  const std::filesystem::path shared = GK_SHARED_MAPS;
  if (!std::filesystem::exists(shared / "SEWER.MAP")) GTEST_SKIP() << "no maps in " << shared;
  std::filesystem::copy_file(shared / "SEWER.MAP", machine.HostPath("MAPS/SEWER.MAP"));
  std::filesystem::copy_file(shared / "V8.MAP", machine.HostPath("MAPS/V8.MAP"));
  NextShowing();
  Extended(scan::kDown);
  machine.PushKey(key::kTab);
  machine.PushPause(1);
  Check([this] { EXPECT_EQ(machine.display.mode, VideoMode::Graphics640x480); });
  machine.PushKey(key::kEsc);
  NextShowing();
  Extended(scan::AltLetter('I'));
  machine.PushPause(1);
  Check([this] { EXPECT_NE(machine.Dump().find("SEWER"), std::string::npos) << machine.Dump(); });
  machine.PushKey(key::kEsc);
  NextShowing();
  Extended(scan::kDown);  // from the kept cursor on SEWER to V8
  machine.PushKey(key::kTab);
  NextShowing();
  Extended(scan::AltLetter('I'));
  NextShowing();
  ExpectCursorAt(2);
  ThenEsc();
  WatchWaits();
  Browse();
  EXPECT_TRUE(ShownWhileWaiting("Map is corrupt !", 33, 13, 0x9E));
  EXPECT_EQ(machine.speaker.tones.size(), 2u) << "one error sound for Tab, one for ALT-I";
  EXPECT_EQ(machine.keyboard.Remaining(), 0u);
}

}  // namespace
}  // namespace gk::testing
