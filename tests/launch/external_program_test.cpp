/*
 * Runs RunExternalProgram and CreateNewMap on a virtual DOS machine and checks the host files,
 * recorded launches and screen text they leave behind. ExternalProgramFixture lays out the Mapper,
 * a map and an editor on drive C: and fills the global MapperSettings; a test then picks a map or
 * program, queues keys or an onExecute callback, and calls Start. The callback plays the editor:
 * it runs while the working copy lies in the program's directory, so it can inspect that copy,
 * change it or choose how the program ends. Everything has to be queued before Start, because the
 * operation consumes it during the run. The first tests cover the copy's way to the editor and
 * back, the NewMapTest ones the creation of a map when none is selected.
 */
#include "launch/external_program.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/virtual/virtual_platform.h"
#include "settings/mapper_settings.h"
#include "settings/session_state.h"
#include "shell/mapper_state.h"
#include "tests/support/host_files.h"
#include "tests/support/sample_settings.h"
#include "tests/support/unprivileged_user.h"

namespace gk {
namespace {

namespace fs = std::filesystem;
using testing::MakeReadOnly;
using testing::ReadHostFile;
using testing::WriteHostFile;

constexpr std::uint8_t kEnter = 13;
// The length 4 is needed because the literal holds NULs: without it the string would end after the
// 7. The result is 17 bytes, shorter than even kEmptyMap, so it serves as bytes to compare and not
// as a complete map.
const std::string kArena = std::string("\x07\0\0\0", 4) + "arena's bytes";
// A map without sectors, walls or sprites: 22 bytes up to and including the sector count, then two
// bytes each for the wall and sprite counts, 26 in all. The counts stay zero.
const std::string kEmptyMap = [] {
  std::string bytes(26, '\0');
  bytes[0] = 7;
  bytes[18] = bytes[19] = static_cast<char>(0xFF);  // start sector -1
  return bytes;
}();
// A whole map as an editor leaves it: one sector, one wall, one sprite.
const std::string kEdited = [] {
  // Each count sits directly before its records: sectors at 20, walls at 22 + 40 = 62, sprites at
  // 62 + 2 + 32 = 96, and the file ends at 96 + 2 + 44 = 142. Changing a count without changing
  // the length to match would make the map no longer whole.
  std::string bytes(22 + 40 + 2 + 32 + 2 + 44, '\0');
  bytes[0] = 7;
  bytes[4] = 'E';               // start x
  bytes[20] = 1;                // sectors
  bytes[22 + 40] = 1;           // walls
  bytes[22 + 40 + 2 + 32] = 1;  // sprites
  return bytes;
}();

// The Mapper in C:\MAPPER, maps in C:\MAPS, the editor GKBUILD in C:\BUILD.
class ExternalProgramFixture {
 public:
  // The reset comes first because the settings are globals that outlive a test; the assignments
  // after it would otherwise be wiped. No map is selected here, so tests that need one call
  // SelectMap. MAPPER is created explicitly since no file is put into it, and Start changes into
  // it.
  explicit ExternalProgramFixture(std::vector<VirtualDrive> drives = {}) : machine(drives) {
    ResetMapperState();
    MapperDirectory = "C:\\MAPPER";
    MapperSettings = testing::AnnsSettings("C:\\GAME", "C:\\MAPS");
    fs::create_directories(machine.HostPath("MAPPER"));
    WriteHostFile(machine.HostPath("MAPS/ARENA.MAP"), kArena);
    WriteHostFile(machine.HostPath("BUILD/GKBUILD.EXE"), "editor");
    UseProgram("C:\\BUILD\\GKBUILD.EXE", "GKBUILD");
  }
  // Leaves clean globals for whatever test runs next in the same process.
  ~ExternalProgramFixture() { ResetMapperState(); }

  static void UseProgram(const char* path, const char* name) {
    MapperSettings.ExternalProgram = path;
    MapperSettings.ExternalProgramName = name;
  }
  // Path and name are set separately because the name decides whether a map counts as selected:
  // "none" means no map, even beside a valid path.
  static void SelectMap(const char* path, const char* name) {
    MapperSettings.UsermapPath = path;
    MapperSettings.UsermapName = name;
  }
  // Both operations start from C:\MAPPER, so a launch recorded in another directory proves that
  // the operation changed there itself.
  std::optional<int> Start(void (*operation)(Platform&) = RunExternalProgram) {
    return machine.Run([operation](Platform& p) {
      p.files.ChangeDirectory("C:\\MAPPER");
      operation(p);
    });
  }
  std::string Host(const char* relative) const { return ReadHostFile(machine.HostPath(relative)); }
  bool HostExists(const char* relative) const { return fs::exists(machine.HostPath(relative)); }
  // Searches the whole screen, for messages whose row is not part of what the test checks.
  bool ScreenHolds(const std::string& text) const {
    return machine.Dump().find(text) != std::string::npos;
  }

  VirtualPlatform machine;
};

// The fixture is kept apart from the gtest base so that tests with their own drives can build one
// as a local object. gtest makes a new object for each test, hence a new machine.
class ExternalProgramTest : public ::testing::Test, public ExternalProgramFixture {};

TEST_F(ExternalProgramTest, EditorWorksOnACopyInItsDirectoryThatGoesBackAfterwards) {
  SelectMap("C:\\MAPS\\ARENA.MAP", "ARENA");
  std::string copySeen;
  machine.process.onExecute = [&](const VirtualProcess::ExecCall&) {
    // Read before the edit is written, so this records what the editor was given and not what it
    // left.
    copySeen = Host("BUILD/ARENA.MAP");
    WriteHostFile(machine.HostPath("BUILD/ARENA.MAP"), kEdited);
  };
  EXPECT_FALSE(Start().has_value());
  // ASSERT rather than EXPECT: with no launch recorded, execCalls[0] below would read past the end
  // of the vector.
  ASSERT_EQ(machine.process.execCalls.size(), 1u);
  const auto& call = machine.process.execCalls[0];
  EXPECT_EQ(call.program, "GKBUILD.EXE");
  EXPECT_EQ(call.commandTail, "ARENA");
  EXPECT_EQ(call.currentDirectory, "C:\\BUILD");
  EXPECT_EQ(machine.process.gameDirectory, "C:\\GAME") << "the game's DOSBox settings";
  EXPECT_EQ(copySeen, kArena);
  EXPECT_EQ(Host("MAPS/ARENA.MAP"), kEdited);
  EXPECT_FALSE(HostExists("BUILD/ARENA.MAP"));
  EXPECT_EQ(machine.Row(1).substr(0, 37), "Launching GKBUILD with Usermap: ARENA");
  // The low four bits of a text attribute are the foreground colour, 14 being yellow; the mask
  // ignores the background.
  EXPECT_EQ(machine.Attribute(1, 1) & 0x0F, 14);
}

// Editors that die or leave a damaged copy never replace the map: it keeps
// its bytes, and the copy lands beside it where the line says. A DOS editor
// that crashed inside DOSBox ends normally and is caught by its copy.
TEST_F(ExternalProgramTest, EditorThatFailsLeavesTheMapAndKeepsItsCopyBesideIt) {
  struct Case {
    const char* name;
    std::string copy;
    ReturnCode ended;
    const char* line;
  };
  // 142 / 2 = 71 bytes, which ends inside the wall record at 64 to 95. The header still promises
  // one sector and one wall, so the damage shows only when the counts are held against the length.
  const std::string half = kEdited.substr(0, kEdited.size() / 2);
  for (const Case& c :
       {Case{"truncates and kills itself",
             "",
             {ProgramEnd::CriticalError, 0},
             "  GKBUILD did not end normally: C:\\MAPS\\ARENA.MAP stays as it was.\n"
             "  The edited copy is kept as C:\\MAPS\\ARENA1.MAP."},
        Case{"writes half a map and crashes",
             half,
             {ProgramEnd::CriticalError, 0},
             "  GKBUILD did not end normally: C:\\MAPS\\ARENA.MAP stays as it was.\n"
             "  The edited copy is kept as C:\\MAPS\\ARENA1.MAP."},
        Case{"crashes inside DOSBox",
             half,
             {ProgramEnd::Normal, 0},
             "  GKBUILD left no whole map: C:\\MAPS\\ARENA.MAP stays as it was.\n"
             "  The edited copy is kept as C:\\MAPS\\ARENA1.MAP."}}) {
    SCOPED_TRACE(c.name);
    // The cases share one machine. A copy left by the previous case would occupy ARENA1.MAP and
    // push this one to the next number.
    fs::remove(machine.HostPath("MAPS/ARENA1.MAP"));
    SelectMap("C:\\MAPS\\ARENA.MAP", "ARENA");
    machine.process.onExecute = [&](const VirtualProcess::ExecCall&) {
      WriteHostFile(machine.HostPath("BUILD/ARENA.MAP"), c.copy);
      machine.process.returnCode = c.ended;
    };
    // The first two cases expect the same two lines, so text left over from one could make the
    // other pass.
    machine.console.ClearScreen();
    EXPECT_FALSE(Start().has_value());
    EXPECT_EQ(Host("MAPS/ARENA.MAP"), kArena);
    EXPECT_EQ(Host("MAPS/ARENA1.MAP"), c.copy);
    EXPECT_FALSE(HostExists("BUILD/ARENA.MAP"));
    // The marker has to go on failure too: together with a copy it would make the next start a
    // recovery instead of a launch.
    EXPECT_FALSE(HostExists("BUILD/ARENA.EDT"));
    const std::string line = c.line;
    // Splits the expected text at its newline into rows 3 and 4; the further - 1 in the second
    // length leaves out the newline itself.
    const std::size_t cut = line.find('\n');
    EXPECT_EQ(machine.Text(1, 3, cut), line.substr(0, cut));
    EXPECT_EQ(machine.Text(1, 4, line.size() - cut - 1), line.substr(cut + 1));
  }
}

// Only a normal end with a whole map replaces the map, whatever its exit
// code; nothing else is left beside it.
TEST_F(ExternalProgramTest, EditorThatEndsNormallyWithAWholeMapReplacesIt) {
  SelectMap("C:\\MAPS\\ARENA.MAP", "ARENA");
  std::string marker;
  machine.process.onExecute = [&](const VirtualProcess::ExecCall&) {
    marker = Host("BUILD/ARENA.EDT");
    WriteHostFile(machine.HostPath("BUILD/ARENA.MAP"), kEdited);
    // Exit code 1 with a normal end: the code alone must not make the edit count as failed.
    machine.process.returnCode = ReturnCode{ProgramEnd::Normal, 1};
  };
  EXPECT_FALSE(Start().has_value());
  EXPECT_EQ(marker, "C:\\MAPS\\ARENA.MAP") << "the marker names the map while the editor runs";
  EXPECT_EQ(Host("MAPS/ARENA.MAP"), kEdited);
  EXPECT_EQ(fs::directory_iterator(machine.HostPath("MAPS"))->path().filename(), "ARENA.MAP");
  // The {} becomes a default directory_iterator, which is the end, so distance counts entries. One
  // in MAPS is the map itself; one in BUILD is GKBUILD.EXE, which shows that both the working copy
  // and its marker are gone.
  EXPECT_EQ(std::distance(fs::directory_iterator(machine.HostPath("MAPS")), {}), 1);
  EXPECT_EQ(std::distance(fs::directory_iterator(machine.HostPath("BUILD")), {}), 1);
}

// A kill during an edit leaves the working copy and its marker: the next E
// says whose copy it is, puts it beside that map and starts nothing.
TEST_F(ExternalProgramTest, WorkingCopyOfAKilledEditGoesBesideItsMap) {
  WriteHostFile(machine.HostPath("BUILD/ARENA.MAP"), kEdited);
  // The marker holds the full path of the edited map. It is what sets this case apart from
  // AnotherFileOfTheWorkingCopysNameStopsTheStart, where the same file without a marker is left
  // alone.
  WriteHostFile(machine.HostPath("BUILD/ARENA.EDT"), "C:\\MAPS\\ARENA.MAP");
  SelectMap("C:\\MAPS\\ARENA.MAP", "ARENA");
  EXPECT_FALSE(Start().has_value());
  EXPECT_TRUE(machine.process.execCalls.empty());
  EXPECT_EQ(Host("MAPS/ARENA.MAP"), kArena);
  EXPECT_EQ(Host("MAPS/ARENA1.MAP"), kEdited);
  EXPECT_FALSE(HostExists("BUILD/ARENA.MAP"));
  EXPECT_FALSE(HostExists("BUILD/ARENA.EDT"));
  EXPECT_TRUE(
      ScreenHolds("C:\\BUILD\\ARENA.MAP is the copy from the last edit of C:\\MAPS\\ARENA.MAP."));
  EXPECT_TRUE(ScreenHolds("It is kept as C:\\MAPS\\ARENA1.MAP and GKBUILD was not started."));
}

// The selected path is in lower case and the program's in upper case, so the directories have to
// be compared without regard to case. No copy is made, and the file must not be removed afterwards
// as a working copy would be. The map of the same name in MAPS stays out of it.
TEST_F(ExternalProgramTest, MapInTheEditorsDirectoryIsEditedInPlace) {
  WriteHostFile(machine.HostPath("BUILD/ARENA.MAP"), kArena);
  SelectMap("c:\\build\\arena.map", "ARENA");
  UseProgram("C:\\BUILD\\MAKEMAP.EXE", "MAKEMAP");
  WriteHostFile(machine.HostPath("BUILD/MAKEMAP.EXE"), "editor");
  machine.process.onExecute = [&](const VirtualProcess::ExecCall&) {
    WriteHostFile(machine.HostPath("BUILD/ARENA.MAP"), kEdited);
  };
  EXPECT_FALSE(Start().has_value());
  ASSERT_EQ(machine.process.execCalls.size(), 1u);
  EXPECT_EQ(machine.process.execCalls[0].program, "MAKEMAP.EXE");
  EXPECT_EQ(machine.process.execCalls[0].commandTail, "ARENA");
  EXPECT_EQ(Host("BUILD/ARENA.MAP"), kEdited);
  EXPECT_EQ(Host("MAPS/ARENA.MAP"), kArena);
  EXPECT_EQ(machine.Row(1).substr(0, 37), "Launching MAKEMAP with Usermap: ARENA");
}

// One map under two names: D: shows the editor's directory, so D:\ARENA.MAP
// and C:\BUILD\ARENA.MAP differ as texts. Copying one onto the other would
// truncate it.
TEST(ExternalProgramDrivesTest, MapReachedThroughAnotherDriveIsTheSameFile) {
  // Declared before the fixture so that the directory outlives the machine using it; BUILD is made
  // first because drive D: points at it.
  TemporaryDirectory c;
  fs::create_directories(c.Path() / "BUILD");
  ExternalProgramFixture f({{'C', c.Path()}, {'D', c.Path() / "BUILD"}});
  WriteHostFile(f.machine.HostPath("BUILD/ARENA.MAP"), kArena);
  ExternalProgramFixture::SelectMap("D:\\ARENA.MAP", "ARENA");
  std::string seen;
  f.machine.process.onExecute = [&](const VirtualProcess::ExecCall&) {
    // Checked during the run as well as after it: a file emptied before the launch would already
    // show here.
    seen = f.Host("BUILD/ARENA.MAP");
  };
  EXPECT_FALSE(f.Start().has_value());
  EXPECT_EQ(f.machine.process.execCalls.size(), 1u);
  EXPECT_EQ(seen, kArena);
  EXPECT_EQ(f.Host("BUILD/ARENA.MAP"), kArena);
}

// A program that is not a map editor gets no map name, whether or not a map is selected. With
// "none" it still starts, while an editor would ask for a new map instead.
TEST_F(ExternalProgramTest, OtherProgramRunsFromItsDirectoryWithAnEmptyCommandLine) {
  WriteHostFile(machine.HostPath("TOOLS/NOTES.EXE"), "editor");
  UseProgram("C:\\TOOLS\\NOTES.EXE", "NOTES");
  for (const char* map : {"ARENA", "none"}) {
    // Launches accumulate on the machine, so without this the second pass would count two.
    machine.process.execCalls.clear();
    SelectMap("C:\\MAPS\\ARENA.MAP", map);
    EXPECT_FALSE(Start().has_value());
    ASSERT_EQ(machine.process.execCalls.size(), 1u);
    EXPECT_EQ(machine.process.execCalls[0].program, "NOTES.EXE");
    EXPECT_EQ(machine.process.execCalls[0].commandTail, "");
    EXPECT_EQ(machine.process.execCalls[0].currentDirectory, "C:\\TOOLS");
  }
  EXPECT_EQ(Host("MAPS/ARENA.MAP"), kArena);
}

TEST_F(ExternalProgramTest, ProgramInADrivesRootRunsThere) {
  WriteHostFile(machine.HostPath("NOTES.EXE"), "editor");
  UseProgram("C:\\NOTES.EXE", "NOTES");
  EXPECT_FALSE(Start().has_value());
  ASSERT_EQ(machine.process.execCalls.size(), 1u);
  // The backslash has to stay: in DOS a bare "C:" means the current directory of that drive, here
  // C:\MAPPER, and not its root.
  EXPECT_EQ(machine.process.execCalls[0].currentDirectory, "C:\\");
}

// An empty path and "none" both count as no program and put the hint on row 5; a path whose file
// is missing puts it on row 4. The cursor ends one row below the hint, so on 6 or 5.
TEST_F(ExternalProgramTest, MissingProgramIsReportedWithTheHint) {
  struct Case {
    const char* program;
    const char* row3;
    int hintRow;
  };
  for (const Case& c :
       {Case{"", "  No external program !", 5}, Case{"none", "  No external program !", 5},
        Case{"C:\\BUILD\\GONE.EXE", "  External program not found !", 4}}) {
    SCOPED_TRACE(c.program);
    UseProgram(c.program, "GONE");
    EXPECT_FALSE(Start().has_value());
    EXPECT_EQ(machine.Row(3).substr(0, std::string(c.row3).size()), c.row3);
    EXPECT_EQ(machine.Row(c.hintRow).substr(0, 35), "  Press 'C' in MainMenu to specify.");
    EXPECT_EQ(machine.console.WhereY(), c.hintRow + 1);
  }
  EXPECT_TRUE(machine.process.execCalls.empty());
}

// There is no .EDT marker here, so nothing says that the file came from an edit. It can be neither
// overwritten nor moved, and the start is given up before anything is copied.
TEST_F(ExternalProgramTest, AnotherFileOfTheWorkingCopysNameStopsTheStart) {
  const std::string theirs = "someone else's ARENA.MAP";
  WriteHostFile(machine.HostPath("BUILD/ARENA.MAP"), theirs);
  SelectMap("C:\\MAPS\\ARENA.MAP", "ARENA");
  EXPECT_FALSE(Start().has_value());
  EXPECT_TRUE(machine.process.execCalls.empty());
  EXPECT_EQ(Host("BUILD/ARENA.MAP"), theirs);
  EXPECT_EQ(Host("MAPS/ARENA.MAP"), kArena);
  EXPECT_TRUE(ScreenHolds("C:\\BUILD\\ARENA.MAP is another file than the selected map."));
  EXPECT_TRUE(ScreenHolds("Nothing was copied and GKBUILD was not started."));
}

TEST_F(ExternalProgramTest, ReadOnlyMapKeepsItsBytesAndAChangedCopyLandsBesideIt) {
  // Occupies the first free name, so the changed copy must go on to ARENA2.MAP instead of
  // overwriting this file.
  WriteHostFile(machine.HostPath("MAPS/ARENA1.MAP"), "taken");
  MakeReadOnly(machine.HostPath("MAPS/ARENA.MAP"));
  SelectMap("C:\\MAPS\\ARENA.MAP", "ARENA");
  machine.process.onExecute = [&](const VirtualProcess::ExecCall&) {
    WriteHostFile(machine.HostPath("BUILD/ARENA.MAP"), kEdited);
  };
  EXPECT_FALSE(Start().has_value());
  EXPECT_EQ(Host("MAPS/ARENA.MAP"), kArena);
  EXPECT_EQ(Host("MAPS/ARENA1.MAP"), "taken");
  EXPECT_EQ(Host("MAPS/ARENA2.MAP"), kEdited);
  EXPECT_FALSE(HostExists("BUILD/ARENA.MAP"));
  EXPECT_TRUE(ScreenHolds(
      "C:\\MAPS\\ARENA.MAP is read-only: the changed map is kept as C:\\MAPS\\ARENA2.MAP"));
}

// A selected map removed while the editor ran is not read-only: the edited
// copy goes back under its name.
TEST_F(ExternalProgramTest, MapRemovedMeanwhileComesBackFromTheWorkingCopy) {
  SelectMap("C:\\MAPS\\ARENA.MAP", "ARENA");
  machine.process.onExecute = [&](const VirtualProcess::ExecCall&) {
    fs::remove(machine.HostPath("MAPS/ARENA.MAP"));
    WriteHostFile(machine.HostPath("BUILD/ARENA.MAP"), kEdited);
  };
  EXPECT_FALSE(Start().has_value());
  EXPECT_EQ(Host("MAPS/ARENA.MAP"), kEdited);
  EXPECT_FALSE(HostExists("MAPS/ARENA1.MAP"));
  EXPECT_FALSE(HostExists("BUILD/ARENA.MAP"));
  EXPECT_FALSE(ScreenHolds("read-only"));

  // Its directory gone as well: the changed map stays where the editor left it.
  machine.process.onExecute = [&](const VirtualProcess::ExecCall&) {
    // With the directory gone there is no place for the map or for a numbered copy beside it. The
    // file in BUILD is then the only one holding the edit, so it must not be deleted.
    fs::remove_all(machine.HostPath("MAPS"));
    WriteHostFile(machine.HostPath("BUILD/ARENA.MAP"), kEdited);
  };
  EXPECT_FALSE(Start().has_value());
  EXPECT_EQ(Host("BUILD/ARENA.MAP"), kEdited);
  EXPECT_TRUE(ScreenHolds("  C:\\MAPS\\ARENA.MAP cannot be made again: the changed map stays in"))
      << machine.Dump();
}

// No onExecute is set, so the program runs and changes nothing. The copy then equals the map and
// is dropped; a numbered copy is worth keeping only when its bytes differ.
TEST_F(ExternalProgramTest, ReadOnlyMapLeftUnchangedLeavesNoCopy) {
  MakeReadOnly(machine.HostPath("MAPS/ARENA.MAP"));
  SelectMap("C:\\MAPS\\ARENA.MAP", "ARENA");
  EXPECT_FALSE(Start().has_value());
  EXPECT_EQ(machine.process.execCalls.size(), 1u);
  EXPECT_EQ(Host("MAPS/ARENA.MAP"), kArena);
  EXPECT_FALSE(HostExists("BUILD/ARENA.MAP"));
  EXPECT_FALSE(HostExists("MAPS/ARENA1.MAP"));
}

// An installed program belongs to another user: for the Mapper's user it
// cannot be opened for writing, and it runs all the same. Root may write
// every file, so the check runs as nobody.
using ExternalProgramUserTest = testing::UnprivilegedUserTest;

TEST_F(ExternalProgramUserTest, ProgramOwnedByAnotherUserIsFoundForAnUnprivilegedUser) {
  TemporaryDirectory c;
  WriteHostFile(c.Path() / "TOOLS/NOTES.EXE", "editor");
  fs::create_directories(c.Path() / "MAPPER");
  // The fixture is built as nobody and creates MAPS and BUILD below the root, so that user needs
  // write access there. The empty string stands for the root directory itself.
  for (const char* directory : {"", "TOOLS", "MAPPER"})
    fs::permissions(c.Path() / directory, fs::perms::all);
  // 0755 lets others read and execute but not write, which is the situation under test.
  fs::permissions(c.Path() / "TOOLS/NOTES.EXE", fs::perms(0755));
  testing::RunAsNobody([&] {
    ExternalProgramFixture f({{'C', c.Path()}});
    ExternalProgramFixture::UseProgram("C:\\TOOLS\\NOTES.EXE", "NOTES");
    f.Start();
    // False, or zero, is the wanted outcome: exactly one launch was recorded.
    return f.machine.process.execCalls.size() != 1;
  });
}

class NewMapTest : public ExternalProgramTest {
 protected:
  // Runs after the fixture's constructor, so these values win. Episode and MapDirectory
  // deliberately differ from what a created map sets, "9" and C:\MAPS, so that a test can tell
  // they were updated.
  void SetUp() override {
    SelectMap("", "none");
    MapperSettings.Episode = "1";
    MapperSettings.Level = "3";
    MapperSettings.MapDirectory = "C:\\MAPS\\OLD";
  }
  // Only queues the keys; the prompt reads them once Start runs. A check meant to see the prompt
  // has to be queued before this call.
  void Type(const std::string& name) {
    machine.PushText(name);
    machine.PushKey(kEnter);
  }
};

TEST_F(NewMapTest, EditorWithoutAMapCreatesTheTypedMapAndSelectsIt) {
  machine.PushCheck([this] {
    EXPECT_EQ(machine.Text(5, 3, 31), "Enter a name for your new map: ");
    EXPECT_EQ(machine.Text(5, 5, 46), "It will then be created in your Map-Directory.");
  });
  Type("test");
  EXPECT_FALSE(Start().has_value());
  EXPECT_TRUE(machine.process.execCalls.empty());
  EXPECT_EQ(Host("MAPS/test.map"), kEmptyMap);
  EXPECT_EQ(machine.Text(7, 7, 28), "Creating TEST.MAP in C:\\MAPS");
  EXPECT_EQ(machine.Attribute(7, 7), 0x0E);
  EXPECT_EQ(MapperSettings.UsermapPath.Str(), "C:\\MAPS\\test.map");
  EXPECT_EQ(MapperSettings.UsermapName.Str(), "TEST");
  EXPECT_EQ(MapperSettings.Episode.Str(), "9");
  EXPECT_EQ(MapperSettings.MapDirectory.Str(), "C:\\MAPS");
  // A file of the full settings size shows that the new selection was also saved and not just held
  // in memory.
  EXPECT_EQ(ReadHostFile(machine.HostPath("MAPPER/daverave.ini")).size(), kMapperSettingsSize);
}

// The usermap name is the file's name without its extension, also when the
// name typed holds a folder.
TEST_F(NewMapTest, NamesGetTheirExtensionAndCut) {
  // The folder has to exist already for the "sub\x" case, which also shows that its lower case
  // finds SUB.
  fs::create_directories(machine.HostPath("MAPS/SUB"));
  struct Case {
    const char* typed;
    const char* shown;
    const char* hostFile;
    const char* usermapName;
  };
  for (const Case& c :
       {Case{"", "UNNAMED.MAP", "unnamed.map", "UNNAMED"},
        Case{"abcdefghij", "ABCDEFGHIJ.M", "abcdefgh.m", "ABCDEFGHIJ"},
        Case{"dm.lvl", "DM.LVL", "dm.lvl", "DM"}, Case{"sub\\x", "SUB\\X.MAP", "SUB/x.map", "X"}}) {
    SCOPED_TRACE(c.typed);
    Type(c.typed);
    EXPECT_FALSE(Start(CreateNewMap).has_value());
    // 9 is the length of "Creating " with its space.
    EXPECT_EQ(machine.Text(7, 7, 9 + std::string(c.shown).size()),
              std::string("Creating ") + c.shown);
    EXPECT_EQ(ReadHostFile(machine.HostPath(std::string("MAPS/") + c.hostFile)), kEmptyMap);
    EXPECT_EQ(MapperSettings.UsermapName.Str(), c.usermapName);
  }
}

TEST_F(NewMapTest, ExistingNameIsReplacedOnlyWhenThePlayerSaysSo) {
  Type("arena");
  // Queued between the name and the answer, so it runs while the question is on the screen.
  machine.PushCheck([this] {
    EXPECT_EQ(machine.Text(7, 7, 44), "ARENA.MAP already exists. Replace it [y/n] ?");
  });
  machine.PushText("n");
  EXPECT_FALSE(Start(CreateNewMap).has_value());
  EXPECT_EQ(Host("MAPS/ARENA.MAP"), kArena);
  EXPECT_EQ(machine.Text(7, 9, 20), "Nothing was created.");
  EXPECT_EQ(MapperSettings.UsermapName.Str(), "none");

  Type("arena");
  machine.PushText("Y");
  EXPECT_FALSE(Start(CreateNewMap).has_value());
  EXPECT_EQ(Host("MAPS/ARENA.MAP"), kEmptyMap);
  EXPECT_EQ(ReadHostFile(machine.TrashDirectory() / "files/ARENA.MAP"), kArena)
      << "the replaced map is in the trash";
  EXPECT_FALSE(HostExists("MAPS/ARENA.$$$"));
  // Row 9 and not 7, because the question still occupies row 7.
  EXPECT_EQ(machine.Text(7, 9, 29), "Creating ARENA.MAP in C:\\MAPS");
  EXPECT_EQ(MapperSettings.UsermapName.Str(), "ARENA");
}

TEST_F(NewMapTest, NameThatCannotBeCreatedLeavesALineAndNothingElse) {
  MakeReadOnly(machine.HostPath("MAPS/ARENA.MAP"));
  struct Case {
    const char* typed;
    const char* answer;
    const char* line;
    int row;
  };
  // The characters * and ? are DOS wildcards and cannot be part of a file name. These two cases
  // never reach a question, so their answer is empty. The third is refused although the player
  // agreed to the replacement.
  for (const Case& c : {Case{"a*b", "", "Cannot create A*B.MAP in C:\\MAPS !", 7},
                        Case{"what?", "", "Cannot create WHAT?.MAP in C:\\MAPS !", 7},
                        Case{"arena", "y", "ARENA.MAP is read-only: nothing was created.", 9}}) {
    SCOPED_TRACE(c.typed);
    Type(c.typed);
    machine.PushText(c.answer);
    EXPECT_FALSE(Start(CreateNewMap).has_value());
    EXPECT_EQ(machine.Text(7, c.row, std::string(c.line).size()), c.line);
    EXPECT_EQ(MapperSettings.UsermapName.Str(), "none");
  }
  EXPECT_EQ(Host("MAPS/ARENA.MAP"), kArena);
  // Counts what is left in MAPS: one file, the read-only map, so no refused name or partial file
  // stayed behind.
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(machine.HostPath("MAPS")))
    ++files;
  EXPECT_EQ(files, 1u);
}

}  // namespace
}  // namespace gk
