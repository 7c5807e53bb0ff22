/*
 * Plays keystrokes through the map browser on a simulated machine and compares its list,
 * information line, error boxes and chosen map with what a user should see. A test lays out maps
 * and directories, then queues keys and checks; nothing in the queue runs until Browse plays it,
 * so a check sees the screen and globals as they stand at its place between the keys. Assertions
 * after Browse see the final state. The globals ListCursor, MapperSettings and BrowserMapName
 * carry the browser's state, and some tests call Browse twice to see what the second run makes of
 * them.
 */
#include <gtest/gtest.h>

#include "tests/support/golden_screen.h"
#include "tests/usermaps/usermaps_fixture.h"
#include "tools/mapbuilder/demo_maps.h"
#include "usermaps/map_descriptions.h"

namespace gk::testing {
namespace {

// Text-mode attributes hold the background in the high digit and the foreground in the low one:
// 0x4F is white on red for the entry under the cursor, 0x0F white on black for the rest of the
// list.
constexpr std::uint8_t kCursor = 0x4F;
constexpr std::uint8_t kList = 0x0F;

// Maps the letters of the attribute pictures to attribute bytes. The space and c repeat kList and
// kCursor, and the bar stands for the rules between columns. D and m tell an information line with
// a description from one without, so a wrong colour there shows up even when the text is right.
const AttributeLegend kLegend = {{' ', 0x0F}, {'c', 0x4F}, {'|', 0x09}, {'d', 0x1E},
                                 {'m', 0x13}, {'D', 0x1B}, {'s', 0x4E}};

class UsermapBrowser : public UsermapsTest {
 protected:
  // n maps M00... and nothing else in the drive root D:.
  void MapsOnD(int n) {
    // Numbers are padded to three digits so that name order is number order and list position i
    // holds map i: 7 becomes M007. The count must stay at 1000 or below, because 3 - number.size()
    // is unsigned and would wrap for a four-digit number.
    for (int i = 0; i < n; ++i) {
      std::string number = std::to_string(i);
      number.insert(0, 3 - number.size(), '0');
      WriteHostFile(emptyDrive.Path() / ("M" + number + ".MAP"), EmptyMap());
    }
    // Directories are kept without a trailing backslash, so the root of the drive is plain D:. A
    // root has no \.. entry, which is why position 0 is already M000.
    MapperSettings.MapDirectory = "D:";
    MapperSettings.MapRootDirectory = "D:";
  }
  // Checks the cursor twice, as the variable the browser moves and as the colour on the screen, so
  // a cursor that moves without being redrawn fails too. The position is captured by value because
  // the check runs long after this call has returned.
  void ExpectCursorAt(int position) {
    Check([this, position] {
      EXPECT_EQ(ListCursor, position);
      EXPECT_EQ(CursorAttribute(position), kCursor) << machine.Dump();
    });
  }
  // Queues the key and at once a check of where it leaves the cursor, so a row of Press calls
  // reads as a trace of positions and the first wrong step is the one reported.
  void Press(std::uint8_t scanCode, int expected) {
    Extended(scanCode);
    ExpectCursorAt(expected);
  }
  void TabAndAltIOnAMapAndANewerOne(const std::string& name);
};

TEST_F(UsermapBrowser, EmptyDriveRootShowsItsLineAndTakesNoMapKeys) {
  MapperSettings.MapDirectory = "D:";
  NextShowing();
  Check([this] {
    EXPECT_EQ(machine.Text(1, 1, 16), " Directory: D:\\ ");
    EXPECT_EQ(machine.Text(70, 1, 9), "Maps:   0");
    EXPECT_EQ(machine.Attribute(1, 1), 0x1E);
    // The sentence is 36 characters long, so with 22 blanks on either side the comparison covers
    // the whole 80-column row and would catch remains of another status line.
    EXPECT_EQ(machine.Row(25),
              std::string(22, ' ') + "No Maps found in current directory !" + std::string(22, ' '));
    EXPECT_EQ(machine.Attribute(80, 25), 0x4E);
    EXPECT_EQ(machine.Char(10, 2), ' ') << "no rule without an entry";
  });
  // None of these keys has an entry to act on. They are sent without waiting for a new showing
  // between them, and the check after them expects the same directory line and no error sound.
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

// The list is \.., \OLD, ARENA, ATOLL, CASTLE at positions 0 to 4. A letter finds the first map
// that begins with it in either case, and pressing it again stays there instead of going on to
// ATOLL. A letter that no map begins with sends the cursor to 0.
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
  // The entry the cursor left must be painted back in the list colour, or two entries would look
  // selected.
  Check([this] { EXPECT_EQ(CursorAttribute(2), kList); });
  Keys("0");  // not a quick-find key
  ExpectCursorAt(0);
  ThenEsc();
  Browse();
}

// A 25-line screen lists on rows 2 to 24, so Left and Right move by 23. With 30 maps the last
// position is 29: Right from 5 gives 28, but from 10 it would give 33 and is ignored rather than
// clamped to the end. Up and Left at 0 and Down at 29 stay put as well.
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
    // Thirty entries fill one column of 23 and 7 rows of a second, so only the rules at columns 10
    // and 20 are drawn; the other places must be blank. 0xB3 is the vertical line of code page
    // 437.
    for (int column = 10; column <= 70; column += 10) {
      EXPECT_EQ(machine.Char(column, 2), column <= 20 ? 0xB3 : ' ') << column;
    }
    EXPECT_EQ(machine.Attribute(20, 24), 0x09);
    EXPECT_EQ(machine.Char(20, 25), ' ') << "the rule leaves the status row";
  });
  ThenEsc();
  Browse();
}

// The last position is the count less one, here 0, so End must not step past the only entry.
TEST_F(UsermapBrowser, EndWithOneEntryStaysOnIt) {
  MapsOnD(1);
  NextShowing();
  Press(scan::kEnd, 0);
  ThenEsc();
  Browse();
}

// 185 maps are one more than the 184 that eight ten-column cells of 23 rows could hold. The list
// then runs over rows 2 to 49, so Left and Right move by 48, and Right at the last entry stays
// there.
TEST_F(UsermapBrowser, FiftyLineLayout) {
  MapsOnD(185);
  // Overwrites the first map after MapsOnD has written it, so ALT-I at position 0 meets a file
  // that does not parse.
  WriteHostFile(emptyDrive.Path() / "M000.MAP", "not a map");
  NextShowing();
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
  // Records the screen at each wait during Browse. The box is gone again by the time Browse
  // returns, so it can only be found in these records, and the call has to come before Browse.
  WatchWaits();
  Browse();
  // The box is centred on row 25 here, not on row 13 as on the 25-line screen. Its 16 characters
  // take columns 33 to 48; with a blank and a frame on each side the corners fall on columns 31
  // and 50, rows 24 and 26.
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
    // substr counts from 0, so 33 is screen column 34. A map smaller than 1024 bytes is shown as 1
    // Kb, not 0.
    EXPECT_EQ(machine.Row(1).substr(33, 13), "ARENA [1 Kb] ");
    EXPECT_EQ(machine.Attribute(1, 1), 0x13);
  });
  machine.PushKey(key::kEnter);
  Browse();
  EXPECT_EQ(MapperSettings.UsermapPath, "C:\\MAPS\\ARENA.MAP");
  EXPECT_EQ(BrowserMapName, "ARENA");

  // The second run starts with the path the first one chose, so the empty path afterwards shows
  // that Esc clears a choice and does not merely leave it unset.
  ThenEsc();
  Browse();
  EXPECT_EQ(MapperSettings.UsermapPath, "");
  EXPECT_EQ(BrowserMapName, "none");
}

// Both paths end in CASTLE.MAP, but the browser opens on C:\MAPS. Only the path in that directory
// puts the cursor on the map, at 2 after \.. and ARENA; the one in C:\ELSE leaves it at 0 although
// the name matches.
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
    // Path, name and flag are set anew for each case, because Esc clears the path and a showing
    // lowers the flag. The lower-case name must still match CASTLE.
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
  // A cell is nine characters wide, so both directories read the same in the list. Only the whole
  // name kept behind the cell can tell which one Enter should open.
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
  // Going up leaves MapDirectory without a trailing backslash while BrowseDirectory has one; both
  // forms must name the same place. The cursor returns to 0, not to the directory just left.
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
  // Backspace leads from DEEP straight to C:\MAPS, two levels up, where Enter on \.. would go up
  // only one.
  machine.PushKey(key::kBackspace);
  NextShowing();
  Check([this] {
    EXPECT_EQ(MapperSettings.MapDirectory, "C:\\MAPS");
    EXPECT_EQ(ListCursor, 0);
  });
  machine.PushKey(key::kEsc);
  Browse();
}

// The map deleted is the last entry, at 2. The list then ends at 1, so the cursor has to be pulled
// back onto ARENA.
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
  // While the comment is typed, the frame starts at column 4 on row 12 with the title set into its
  // top line, and the hardware cursor waits at column 6 of row 13.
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
  // The description takes the place of the name in the information line, and the line changes from
  // 0x13 to 0x1B. The cursor stays on the map through the rewrite and the new showing.
  Check([this] {
    EXPECT_EQ(machine.Row(1).substr(30, 20), " Big arena [34 Kb]  ");
    EXPECT_EQ(machine.Attribute(1, 1), 0x1B);
    EXPECT_EQ(ListCursor, 1);
  });
  Extended(scan::kInsert);
  // Enter without typing gives an empty comment, which removes the description: the line goes back
  // to the name and its colour, and no entry is left in the file.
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

// A map listed under its alias shows its long host name until it has a
// description of its own.
TEST_F(UsermapBrowser, AnAliasedMapShowsItsLongNameUntilItIsDescribed) {
  Map("MAPS/The Long Hall of Echoes.map", EmptyMap() + std::string(3000, '\0'));
  NextShowing();
  Extended(scan::kDown);
  // The list cell holds the eight-character alias while the information line has the long name
  // without its extension. The colour remains that of a map without a description.
  Check([this] {
    EXPECT_EQ(CellText(1), "THELON~1");
    // Sizes are rounded down to whole Kb: a little over 3000 bytes is 2.9 Kb and shows as 2.
    EXPECT_NE(machine.Row(1).find(" The Long Hall of Echoes [2 Kb] "), std::string::npos)
        << machine.Row(1);
    EXPECT_EQ(machine.Attribute(1, 1), 0x13);
  });
  Extended(scan::kInsert);
  Keys("Echoes");
  machine.PushKey(key::kEnter);
  NextShowing();
  Check([this] {
    EXPECT_NE(machine.Row(1).find(" Echoes [2 Kb] "), std::string::npos) << machine.Row(1);
    EXPECT_EQ(machine.Attribute(1, 1), 0x1B);
  });
  ThenEsc();
  Browse();
  // The entry is filed under the alias, not the long name.
  EXPECT_EQ(DescriptionFile(), "[THELON~1] Echoes\r\n");
}

// Long names in code page 437, '?' for what it has no form for, cut so that
// the size still fits the row.
TEST_F(UsermapBrowser, LongNamesAreShownInCodePage437AndCutBeforeTheSize) {
  Map("MAPS/Caf\xC3\xA9 \xE2\x82\xAC.map");
  Map("MAPS/" + std::string(100, 'z') + ".map");
  NextShowing();
  Extended(scan::kDown);
  Check([this] {
    // The two UTF-8 bytes of the accented e become the single byte 0x82, and the three bytes of
    // the euro sign become one question mark.
    EXPECT_NE(machine.Row(1).find(" Caf\x82 ? [1 Kb] "), std::string::npos) << machine.Row(1);
  });
  Extended(scan::kDown);
  // The size with its blanks takes 8 columns, which leaves 72 of the 100 letters to fill the row
  // of 80.
  Check([this] { EXPECT_EQ(machine.Row(1), std::string(72, 'z') + " [1 Kb] "); });
  ThenEsc();
  Browse();
}

// A host name holding console controls is measured, shown inside the
// information line as glyphs, and chosen by its own bytes.
TEST_F(UsermapBrowser, MapNamesWithControlBytesAreShownAndChosen) {
  Map("MAPS/B\bS.map", EmptyMap() + std::string(3000, '\0'));
  Run([](Platform& p) { SetMapDescription(p, "B\bS", "back\aspace"); });
  NextShowing();
  Extended(scan::kDown);
  Check([this] {
    // The bell character counts as one column: the text and size make 17 characters, with one
    // blank before and two after in this stretch of 20, just as for a printable description of
    // that length.
    EXPECT_EQ(machine.Row(1).substr(30, 20), " back\aspace [2 Kb]  ") << machine.Dump();
    EXPECT_EQ(machine.Text(1, 3, 9), "B\bS      ");
  });
  machine.PushKey(key::kEnter);
  Browse();
  EXPECT_EQ(MapperSettings.UsermapPath, "C:\\MAPS\\B\bS.MAP");
  EXPECT_EQ(BrowserMapName, "B\bS");
  EXPECT_TRUE(machine.speaker.tones.empty()) << "no bell was rung";
}

// DOS makes a directory of at most 66 characters current (C:\ and 63): one
// that would be longer is not cut to another directory's name but refused,
// and so is one of 67, which DOS would refuse to enter.
TEST_F(UsermapBrowser, EnterRefusesADirectoryBeyondTheLongestPath) {
  const std::string deep = "MAPS/D1234567/D1234567/D1234567/D1234567/D1234567/D1234567";
  // After \.. the list has ABCD, ABCDE, LEVELS and LEVELS.NEW at 1 to 4. From 61 characters, a
  // backslash and the name give 66, 67, 68 and 72. LEVELS is there because the path to LEVELS.NEW,
  // cut to 68, would name it.
  for (const char* name : {"ABCD", "ABCDE", "LEVELS", "LEVELS.NEW"}) Directory(deep + "/" + name);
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
    EXPECT_EQ(ListCursor, 4);
  });
  Extended(scan::kHome);
  Extended(scan::kDown);
  Extended(scan::kDown);  // \ABCDE: 67 characters
  machine.PushKey(key::kEnter);
  NextShowing();
  Check([this] {
    EXPECT_EQ(MapperSettings.MapDirectory.Length(), 61u) << "stayed";
    EXPECT_EQ(ListCursor, 2);
  });
  Extended(scan::kUp);  // \ABCD: 66 characters
  machine.PushKey(key::kEnter);
  NextShowing();
  Check([this] {
    EXPECT_EQ(MapperSettings.MapDirectory.Length(), 66u);
    EXPECT_TRUE(MapperSettings.MapDirectory.Str().ends_with("\\ABCD"));
  });
  machine.PushKey(key::kEnter);  // \.. leads back, however long its path
  NextShowing();
  Check([this] { EXPECT_EQ(MapperSettings.MapDirectory.Length(), 61u); });
  ThenEsc();
  WatchWaits();
  Browse();
  EXPECT_TRUE(ShownWhileWaiting("Path is too long", 33, 13, 0x9E));
  EXPECT_EQ(machine.speaker.tones.size(), 2u) << "one error sound for each refusal";
}

// Tab on a version-7 map (the first entry after "\..") previews it and ALT-I
// shows its statistics; on the version-8 map after it, both are refused
// with the error box.
void UsermapBrowser::TabAndAltIOnAMapAndANewerOne(const std::string& name) {
  NextShowing();
  Extended(scan::kDown);
  machine.PushKey(key::kTab);
  machine.PushPause(1);
  // The preview switches to graphics mode, so the mode alone tells that it opened. The Esc that
  // follows closes only the preview, and the list is shown again.
  Check([this] { EXPECT_EQ(machine.display.mode, VideoMode::Graphics640x480); });
  machine.PushKey(key::kEsc);
  NextShowing();
  Extended(scan::AltLetter('I'));
  machine.PushPause(1);
  // Looks for the map's name anywhere on the statistics screen. The name is captured by value,
  // since the check runs later, inside Browse.
  Check(
      [this, name] { EXPECT_NE(machine.Dump().find(name), std::string::npos) << machine.Dump(); });
  machine.PushKey(key::kEsc);
  NextShowing();
  Extended(scan::kDown);  // from the kept cursor on the map to V8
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
  // With no key left over, each screen and box took just the keys meant for it.
  EXPECT_EQ(machine.keyboard.Remaining(), 0u);
}

// Real maps from the public.
TEST_F(UsermapBrowser, TabAndAltIOnRealMaps) {
  const std::filesystem::path shared = GK_SHARED_MAPS;
  if (!std::filesystem::exists(shared / "SEWER.MAP")) GTEST_SKIP() << "no maps in " << shared;
  // Both names sort as the helper needs: the readable map at position 1 and V8 at 2, after \.. at
  // 0.
  std::filesystem::copy_file(shared / "SEWER.MAP", machine.HostPath("MAPS/SEWER.MAP"));
  std::filesystem::copy_file(shared / "V8.MAP", machine.HostPath("MAPS/V8.MAP"));
  TabAndAltIOnAMapAndANewerOne("SEWER");
}

// The same on maps the repository makes.
TEST_F(UsermapBrowser, TabAndAltIOnGeneratedMaps) {
  // The two maps differ only in the version number, so the refusal of the second can come from
  // nothing else.
  mapbuilder::MapBuilder newer = mapbuilder::ArenaMap();
  newer.version = 8;
  ASSERT_TRUE(mapbuilder::ArenaMap().WriteTo(machine.HostPath("MAPS/ARENA.MAP")));
  ASSERT_TRUE(newer.WriteTo(machine.HostPath("MAPS/V8.MAP")));
  TabAndAltIOnAMapAndANewerOne("ARENA");
}

// Directories come before maps, so ARENA is at 3 behind \.., DM.OLD and LEVELS.NEW. The 29 entries
// fill the first column down to M28 on row 24 and put six more in the second.
TEST_F(UsermapBrowser, TwentyFiveLineScreen) {
  Directory("MAPS/DM.OLD");
  Directory("MAPS/LEVELS.NEW");
  Map("MAPS/ARENA.MAP", EmptyMap() + std::string(34 * 1024, '\0'));
  for (int i = 0; i < 25; ++i) Map("MAPS/M" + std::to_string(10 + i) + ".MAP");
  Run([](Platform& p) { SetMapDescription(p, "ARENA", "Big arena"); });
  NextShowing();
  Keys("a");
  Check([this] {
    // The first picture gives the characters and the second the colours, read through kLegend. The
    // cursor colour covers the nine columns of the cell but not the rule beside it.
    EXPECT_SCREEN(machine.display, R"(
 1|                               Big arena [34 Kb]
 2|\..      │M29      │
 3|\DM.OLD  │M30      │
 4|\LEVELS.N│M31      │
 5|ARENA    │M32      │
 6|M10      │M33      │
 7|M11      │M34      │
 8|M12      │         │
 9|M13      │         │
10|M14      │         │
11|M15      │         │
12|M16      │         │
13|M17      │         │
14|M18      │         │
15|M19      │         │
16|M20      │         │
17|M21      │         │
18|M22      │         │
19|M23      │         │
20|M24      │         │
21|M25      │         │
22|M26      │         │
23|M27      │         │
24|M28      │         │
25|  Select <Enter>           Find <A-Z>           Menu <Esc>           Help <F1>
)",
                  R"(
 1|DDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDDD
 2|         |         |
 3|         |         |
 4|         |         |
 5|ccccccccc|         |
 6|         |         |
 7|         |         |
 8|         |         |
 9|         |         |
10|         |         |
11|         |         |
12|         |         |
13|         |         |
14|         |         |
15|         |         |
16|         |         |
17|         |         |
18|         |         |
19|         |         |
20|         |         |
21|         |         |
22|         |         |
23|         |         |
24|         |         |
25|dddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd
)",
                  kLegend);
  });
  ThenEsc();
  Browse();
}

TEST_F(UsermapBrowser, FiftyLineScreen) {
  MapsOnD(185);
  NextShowing();
  // Position 184 is 3 * 48 + 40, the 41st entry of the fourth column. As the list starts on row 2,
  // M184 and the cursor are on row 42.
  Extended(scan::kEnd);
  Check([this] {
    EXPECT_SCREEN(machine.display, R"(
 1|                                  M184 [1 Kb]
 2|M000     │M048     │M096     │M144     │
 3|M001     │M049     │M097     │M145     │
 4|M002     │M050     │M098     │M146     │
 5|M003     │M051     │M099     │M147     │
 6|M004     │M052     │M100     │M148     │
 7|M005     │M053     │M101     │M149     │
 8|M006     │M054     │M102     │M150     │
 9|M007     │M055     │M103     │M151     │
10|M008     │M056     │M104     │M152     │
11|M009     │M057     │M105     │M153     │
12|M010     │M058     │M106     │M154     │
13|M011     │M059     │M107     │M155     │
14|M012     │M060     │M108     │M156     │
15|M013     │M061     │M109     │M157     │
16|M014     │M062     │M110     │M158     │
17|M015     │M063     │M111     │M159     │
18|M016     │M064     │M112     │M160     │
19|M017     │M065     │M113     │M161     │
20|M018     │M066     │M114     │M162     │
21|M019     │M067     │M115     │M163     │
22|M020     │M068     │M116     │M164     │
23|M021     │M069     │M117     │M165     │
24|M022     │M070     │M118     │M166     │
25|M023     │M071     │M119     │M167     │
26|M024     │M072     │M120     │M168     │
27|M025     │M073     │M121     │M169     │
28|M026     │M074     │M122     │M170     │
29|M027     │M075     │M123     │M171     │
30|M028     │M076     │M124     │M172     │
31|M029     │M077     │M125     │M173     │
32|M030     │M078     │M126     │M174     │
33|M031     │M079     │M127     │M175     │
34|M032     │M080     │M128     │M176     │
35|M033     │M081     │M129     │M177     │
36|M034     │M082     │M130     │M178     │
37|M035     │M083     │M131     │M179     │
38|M036     │M084     │M132     │M180     │
39|M037     │M085     │M133     │M181     │
40|M038     │M086     │M134     │M182     │
41|M039     │M087     │M135     │M183     │
42|M040     │M088     │M136     │M184     │
43|M041     │M089     │M137     │         │
44|M042     │M090     │M138     │         │
45|M043     │M091     │M139     │         │
46|M044     │M092     │M140     │         │
47|M045     │M093     │M141     │         │
48|M046     │M094     │M142     │         │
49|M047     │M095     │M143     │         │
50|  Select <Enter>           Find <A-Z>           Menu <Esc>           Help <F1>
)",
                  R"(
 1|mmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmm
 2|         |         |         |         |
 3|         |         |         |         |
 4|         |         |         |         |
 5|         |         |         |         |
 6|         |         |         |         |
 7|         |         |         |         |
 8|         |         |         |         |
 9|         |         |         |         |
10|         |         |         |         |
11|         |         |         |         |
12|         |         |         |         |
13|         |         |         |         |
14|         |         |         |         |
15|         |         |         |         |
16|         |         |         |         |
17|         |         |         |         |
18|         |         |         |         |
19|         |         |         |         |
20|         |         |         |         |
21|         |         |         |         |
22|         |         |         |         |
23|         |         |         |         |
24|         |         |         |         |
25|         |         |         |         |
26|         |         |         |         |
27|         |         |         |         |
28|         |         |         |         |
29|         |         |         |         |
30|         |         |         |         |
31|         |         |         |         |
32|         |         |         |         |
33|         |         |         |         |
34|         |         |         |         |
35|         |         |         |         |
36|         |         |         |         |
37|         |         |         |         |
38|         |         |         |         |
39|         |         |         |         |
40|         |         |         |         |
41|         |         |         |         |
42|         |         |         |ccccccccc|
43|         |         |         |         |
44|         |         |         |         |
45|         |         |         |         |
46|         |         |         |         |
47|         |         |         |         |
48|         |         |         |         |
49|         |         |         |         |
50|dddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddddd
)",
                  kLegend);
  });
  machine.PushKey(key::kEsc);
  Browse();
}

}  // namespace
}  // namespace gk::testing
