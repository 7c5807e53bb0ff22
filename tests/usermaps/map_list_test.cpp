/*
 * Fills a directory on the host, scans it, and compares the resulting MapList and the drawn screen
 * with what was put there. The list holds directories first and then maps, each group sorted, and
 * a position counts through both groups. The position decides the cell: columns are ten characters
 * wide, the first entry stands in row 2, and the number of entries selects 23 or 48 rows per
 * column and with it the video mode.
 */
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <random>

#include "tests/usermaps/usermaps_fixture.h"

namespace gk::testing {
namespace {

class MapListScan : public UsermapsTest {
 protected:
  // n subdirectories D000... and m maps M000... in C:\MAPS, which lists
  // its parent \.. as one more directory.
  void Fill(int directories, int maps) {
    for (int i = 0; i < directories; ++i) Directory("MAPS/D" + Number(i));
    for (int i = 0; i < maps; ++i) Map("MAPS/M" + Number(i) + ".MAP");
  }
  // Pads to three digits, 7 to "007", so that sorting by name is sorting by number. Numbers must
  // stay below 1000: with four digits the unsigned subtraction would wrap around.
  static std::string Number(int i) {
    std::string text = std::to_string(i);
    return std::string(3 - text.size(), '0') + text;
  }
  std::vector<std::string> Directories() const {
    std::vector<std::string> names;
    for (int i = 0; i < MapList.DirectoryCount; ++i)
      names.push_back(MapList.DirectoryNames[i].Str());
    return names;
  }
  std::vector<std::string> Maps() const {
    std::vector<std::string> names;
    for (int i = 0; i < MapList.MapCount; ++i) names.push_back(MapList.MapNames[i].Str());
    return names;
  }
};

TEST_F(MapListScan, LayoutSwitchesToFiftyRowsAtTheHundredAndEightyFifthEntry) {
  // With the parent entry this makes 99 + 1 + 84 = 184 entries, exactly eight columns of 23 rows.
  // Position 183 is 7 * 23 + 22, hence column 7 * 10 + 1 = 71 and row 2 + 22 = 24.
  Fill(99, 84);
  Scan();
  EXPECT_EQ(MapList.Entries(), 184);
  EXPECT_EQ(machine.display.mode, VideoMode::Text80x25);
  EXPECT_EQ(RowsPerColumn(MapList.Entries()), 23);
  EXPECT_EQ(CellText(183), "M083") << "the last cell: column 71, row 24";
  EXPECT_EQ(machine.Text(71, 24, 4), "M083");

  Map("MAPS/M084.MAP");
  BrowseDirectory = "C:\\MAPS\\";
  Scan();
  EXPECT_EQ(MapList.Entries(), 185);
  EXPECT_EQ(machine.display.mode, VideoMode::Text80x50);
  EXPECT_EQ(RowsPerColumn(MapList.Entries()), 48);
  // 184 = 3 * 48 + 40, hence column 31 and row 42.
  EXPECT_EQ(machine.Text(31, 42, 4), "M084") << "position 184: column 4 of 48 rows";
  EXPECT_EQ(machine.Row(1).substr(0, 20), " Directory: C:\\MAPS\\");
  EXPECT_EQ(machine.Attribute(80, 1), 0x1E);

  // Back to 184 entries: the 25-row mode again.
  std::filesystem::remove(machine.HostPath("MAPS/M084.MAP"));
  Scan();
  EXPECT_EQ(machine.display.mode, VideoMode::Text80x25);
}

TEST_F(MapListScan, DirectoriesFirstAndTheCapacityLeavesMapsOut) {
  // The list holds 384 entries, and the parent takes one of them. 383 directories fill it and
  // leave no room for maps, 384 lose one of their own, and 379 leave 384 - 380 = 4 places for ten
  // maps.
  const struct {
    int directories;
    int maps;
    int listedMaps;
  } cases[] = {{383, 5, 0}, {384, 1, 0}, {379, 10, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.directories) + " directories, " + std::to_string(c.maps) +
                 " maps");
    std::filesystem::remove_all(machine.HostPath("MAPS"));
    Fill(c.directories, c.maps);
    Scan();
    EXPECT_EQ(MapList.DirectoryCount, std::min(c.directories + 1, 384));
    EXPECT_EQ(MapList.MapCount, c.listedMaps);
    // The first maps the directory search returns, sorted.
    std::vector<std::string> searched;
    // Which maps get the free places depends on the order of the search, so the expected names
    // come from the same search. They are cut to the count first and sorted afterwards; sorting
    // first could pick others.
    Run([&](Platform& p) {
      DosFindData data;
      for (DosError e = p.files.FindFirst("C:\\MAPS\\*.map", attr::kAnyFile, data);
           e == kDosOk && searched.size() < static_cast<std::size_t>(c.listedMaps);
           e = p.files.FindNext(data)) {
        searched.push_back(data.entry.name);
      }
    });
    std::sort(searched.begin(), searched.end());
    EXPECT_EQ(Maps(), searched);
  }
}

TEST_F(MapListScan, EntryAtPositionThirtyStandsInColumnElevenRowNine) {
  for (int i = 0; i < 29; ++i) Map("MAPS/A" + Number(i) + ".MAP");
  Map("MAPS/E1L1.MAP");
  Scan();
  EXPECT_EQ(MapList.MapNames[29], "E1L1.MAP") << "behind \\.. and 29 maps";
  EXPECT_EQ(machine.Text(11, 9, 9), "E1L1     ");
  EXPECT_EQ(machine.Attribute(11, 9), 0x0F);
  // 30 = 1 * 23 + 7, hence the second column at 11 and row 2 + 7 = 9.
  const ListCell cell = CellOf(30, 23);
  EXPECT_EQ(cell.column, 11);
  EXPECT_EQ(cell.row, 9);
}

TEST_F(MapListScan, DirectoryEntriesAreCutHiddenOnesLeftOutAndSortedByCode) {
  Directory("MAPS/SUB/LEVELS.NEW");
  Directory("MAPS/SUB/DM.OLD");
  Directory("MAPS/SUB/OLD.MAP");
  Directory("MAPS/SUB/.hidden");
  Directory("MAPS/SUB/!OLD");
  Directory("MAPS/SUB/A");
  Map("MAPS/SUB/.secret.map");
  Map("MAPS/SUB/ZED.MAP");
  MapperSettings.MapDirectory = "C:\\MAPS\\SUB";
  Scan();
  // The order is by character code: the exclamation mark comes before the dot, and the dot before
  // the letters. A shown name has at most nine characters with its backslash, so LEVELS.NEW loses
  // two, while DirectoryFullNames keeps it whole.
  EXPECT_EQ(Directories(), (std::vector<std::string>{"\\!OLD", "\\..", "\\A", "\\DM.OLD",
                                                     "\\LEVELS.N", "\\OLD.MAP"}));
  EXPECT_EQ(MapList.DirectoryFullNames[4], "LEVELS.NEW");
  EXPECT_EQ(Maps(), (std::vector<std::string>{"SECRET~1.MAP", "ZED.MAP"}))
      << "a hidden map is listed; the directory OLD.MAP is not";
  EXPECT_EQ(CellText(4), "\\LEVELS.N");
  EXPECT_EQ(CellText(6), "SECRET~1");

  // A drive root has no parent entry.
  std::filesystem::create_directories(machine.HostPath("X"));
  MapperSettings.MapDirectory = "C:";
  Scan();
  for (const std::string& name : Directories()) EXPECT_NE(name, "\\..");
}

TEST_F(MapListScan, LongHostNamesShowUnderTheirAliases) {
  Map("MAPS/My Cool Map.map");
  Map("MAPS/arena.map");
  Directory("MAPS/Long Directory");
  Scan();
  EXPECT_EQ(Directories(), (std::vector<std::string>{"\\..", "\\LONGDI~1"}));
  EXPECT_EQ(Maps(), (std::vector<std::string>{"ARENA.MAP", "MYCOOL~1.MAP"}));
}

TEST_F(MapListScan, MissingOrEmptyDirectoryGivesAnEmptyListInTwentyFiveRows) {
  for (const char* directory : {"D:", "C:\\NOWHERE"}) {
    SCOPED_TRACE(directory);
    MapperSettings.MapDirectory = directory;
    // The 50-row mode and the old text are set up in the same run as the scan, which has to undo
    // both even though it finds nothing to list.
    Run([](Platform& p) {
      p.video.SetMode(VideoMode::Text80x50);
      p.console.Write("old");
      ScanMapDirectory(p);
    });
    EXPECT_EQ(MapList.Entries(), 0);
    EXPECT_EQ(machine.display.mode, VideoMode::Text80x25);
    EXPECT_EQ(machine.Row(1), std::string(80, ' '));
  }
}

// Host names may hold bytes that the console takes for commands; each such
// name stays inside its own cell, its bytes shown as glyphs.
TEST_F(MapListScan, ControlBytesInHostNamesStayInTheirCells) {
  const std::string names[] = {"B\aL", "B\bS", "C\rR", "L\nF", "E\x1BS"};
  for (const std::string& name : names) Map("MAPS/" + name + ".map");
  Map("MAPS/ZZ.MAP");
  Scan();
  ASSERT_EQ(MapList.MapCount, 6);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    // The parent entry holds row 2, so map i stands in row 3 + i. The expected text is taken from
    // MapNames because sorting puts the names in another order than the array above. Six blanks
    // fill up the cell of nine.
    EXPECT_EQ(machine.Text(1, 3 + i, 9), MapList.MapNames[i].Str().substr(0, 3) + "      ");
  }
  EXPECT_EQ(machine.Text(1, 8, 9), "ZZ       ");
  EXPECT_EQ(machine.Row(1), std::string(80, ' '));
  for (int row = 9; row <= 25; ++row) EXPECT_EQ(machine.Row(row), std::string(80, ' ')) << row;
  EXPECT_TRUE(machine.speaker.tones.empty()) << "no bell was rung";
}

// A directory of 100,000 entries lists the same entries in the same order
// as a plain reading of its names one by one: the directories first, each
// group by its 8-bit codes, and the maps that come first by name up to the
// list's capacity.
TEST_F(MapListScan, AHundredThousandEntriesListAsAPlainReadingOfTheNames) {
  // A fixed seed gives the same names and the same shuffle on each run.
  std::mt19937 random(17);
  std::vector<std::string> names;
  for (int i = 0; i < 99'900; ++i) {
    char name[16];
    // Eight characters and the extension fit a DOS name, so no alias is needed. The numbers
    // differ, so names of either case stay distinct once in capitals.
    std::snprintf(name, sizeof name, i % 3 == 0 ? "m%07d.map" : "M%07d.MAP", i);
    names.push_back(name);
  }
  std::shuffle(names.begin(), names.end(), random);
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Some files of other kinds, which the map search passes over.
    WriteHostFile(machine.HostPath("MAPS/" + names[i]), i % 1000 == 0 ? "" : "x");
    if (i % 5000 == 0) WriteHostFile(machine.HostPath("MAPS/N" + std::to_string(i) + ".TXT"), "");
  }
  for (int i = 0; i < 80; ++i) Directory("MAPS/DIR" + std::to_string(random() % 100'000));
  Directory("MAPS/.HIDDEN");
  // Ends like a map but has to be listed among the directories.
  Directory("MAPS/ZZ.MAP");
  Scan();

  // The parent entry is put in by hand, because the loop passes over directories that begin with a
  // dot: ".", ".." and .HIDDEN.
  std::vector<std::string> directories{"\\.."};
  std::vector<std::string> maps;
  DIR* stream = opendir(machine.HostPath("MAPS").c_str());
  ASSERT_NE(stream, nullptr);
  while (const dirent* entry = readdir(stream)) {
    std::string name = entry->d_name;
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (entry->d_type == DT_DIR && name.front() != '.') {
      directories.push_back(("\\" + name).substr(0, 9));
    } else if (entry->d_type == DT_REG && name.ends_with(".MAP")) {
      maps.push_back(name);
    }
  }
  closedir(stream);
  std::sort(directories.begin(), directories.end());
  std::sort(maps.begin(), maps.end());
  // Cut after sorting, so the maps that remain are the first by name and not the first on the
  // disk. The directories have taken their places already: 82 of them would leave 384 - 82 = 302
  // maps.
  maps.resize(kMapListCapacity - directories.size());
  EXPECT_EQ(Directories(), directories);
  EXPECT_EQ(Maps(), maps);
}

}  // namespace
}  // namespace gk::testing
