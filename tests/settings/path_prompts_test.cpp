// The path prompts: the shared screen, and the game, map and external-program prompts.
#include "settings/path_prompts.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/virtual/virtual_platform.h"
#include "settings/files/current_directory.h"
#include "settings/mapper_settings.h"
#include "settings/session_state.h"
#include "shell/mapper_state.h"
#include "tests/support/host_files.h"
#include "tests/support/mapper_fixture.h"

namespace gk {
namespace {

using testing::WriteHostFile;

// Carriage return, the code that ends a typed answer.
constexpr std::uint8_t kEnter = 13;

// A test first queues its script of pauses, text, keys and checks and then starts one prompt with
// machine.Run, which works through the queue in order. A check placed between keys therefore sees
// the screen as the keys before it left it. Run gives back an empty result when the prompt returns
// normally and the exit code when the program ends. The answers land in the global MapperSettings,
// so that state is cleared around each test.
class PathPromptsTest : public ::testing::Test {
 protected:
  // The reset comes first, as a setting left by another test would change what the prompts show.
  // Two directories then stand ready on C:, GAMES\GK with a GK.EXE in it and ELSE without one, so
  // a test can give the game prompt an answer that exists and still is no game directory.
  void SetUp() override {
    ResetMapperState();
    WriteHostFile(machine.HostPath("GAMES/GK/GK.EXE"), "game");
    std::filesystem::create_directories(machine.HostPath("ELSE"));
  }
  void TearDown() override { ResetMapperState(); }

  // Keys typed before a prompt is drawn are flushed: the script holds the
  // keys of each prompt back until it waits for them.
  void NextPrompt() { machine.PushPause(1); }
  // Queues the text and Enter and nothing more: they are read once Run has started the prompt. A
  // NextPrompt belongs in front, or the flush would swallow the text.
  void Answer(const std::string& text) {
    machine.PushText(text);
    machine.PushKey(kEnter);
  }
  // The common screen, checked as the prompt waits for its first key.
  void ExpectPromptScreen(const std::string& heading, int column) {
    // The check runs after this function has returned, so heading and column are captured by
    // value; references would dangle.
    machine.PushCheck([this, heading, column] {
      EXPECT_EQ(machine.Text(23, 1, 35), "*** GORVASH KELBRUN Mapper v1.0 ***");
      // The title starts in column 23, which puts its two name words in columns 27 to 41. The four
      // attributes test both sides of the two edges: 0x6F inside, 0x6E outside.
      EXPECT_EQ(machine.Attribute(26, 1), 0x6E);
      EXPECT_EQ(machine.Attribute(27, 1), 0x6F);
      EXPECT_EQ(machine.Attribute(41, 1), 0x6F);
      EXPECT_EQ(machine.Attribute(42, 1), 0x6E);
      EXPECT_EQ(machine.Text(column, 7, static_cast<int>(heading.size())), heading);
      // 0xC9 and 0xBC are the upper left and lower right corners of a double frame in code page
      // 437. The frame spans columns 3 to 77 and rows 10 to 12, which leaves row 11 for the
      // answer, with the cursor waiting in column 5.
      EXPECT_EQ(machine.Char(3, 10), 0xC9);
      EXPECT_EQ(machine.Char(77, 12), 0xBC);
      EXPECT_EQ(machine.Attribute(40, 11), 0x1F);
      EXPECT_EQ(machine.display.cursor.column, 5);
      EXPECT_EQ(machine.display.cursor.row, 11);
      EXPECT_TRUE(machine.display.cursor.Visible());
    });
  }
  std::string StatusLine() const { return machine.Row(25); }

  VirtualPlatform machine;
};

// A typed path may end in a backslash, but the stored one does not, so a file name can be added as
// backslash plus name. The case of the letters is kept as typed.
TEST_F(PathPromptsTest, GameAnswerLosesItsTrailingBackslash) {
  NextPrompt();
  machine.PushCheck([this] {
    // The first picture holds the characters, the second one letter per cell for the attribute,
    // looked up in the legend. The field is still empty, as the check runs before the first key of
    // the answer is read.
    EXPECT_SCREEN(machine.display, R"(
 1|                      *** GORVASH KELBRUN Mapper v1.0 ***
 2|
 3|
 4|
 5|
 6|
 7|                       Enter full path of Gorvash Kelbrun
 8|                          Example -> c:\games\gorvash
 9|
10|  ╔═════════════════════════════════════════════════════════════════════════╗
11|  ║                                                                         ║
12|  ╚═════════════════════════════════════════════════════════════════════════╝
13|
14|
15|
16|
17|
18|
19|
20|
21|
22|
23|
24|
25|                        Leave blank - if you don't know
)",
                  R"(
 1|ttttttttttttttttttttttttttTTTTTTTTTTTTTTTttttttttttttttttttttttttttttttttttttttt
 2|
 3|
 4|
 5|
 6|
 7|                      pppppppppppppppppppppppppppppppppppp
 8|                      ffffffffffffffffffffffffffffffffffff
 9|
10|  ppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppp
11|  ppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppp
12|  ppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppp
13|
14|
15|
16|
17|
18|
19|
20|
21|
22|
23|
24|
25|tttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttt
)",
                  testing::kMainScreenLegend);
    EXPECT_EQ(machine.display.cursor.column, 5);
    EXPECT_EQ(machine.display.cursor.row, 11);
    EXPECT_TRUE(machine.display.cursor.Visible());
  });
  Answer("c:\\games\\gk\\");
  // An empty result means that the answer was accepted and the program goes on.
  const auto code = machine.Run(PromptGameDirectory);
  EXPECT_FALSE(code.has_value());
  EXPECT_EQ(MapperSettings.GameDirectory, "c:\\games\\gk");
}

// Three answers go through one run of the prompt: C:\ELSE exists but holds no GK.EXE, the root has
// none either, and C:\GAMES\GK is accepted. Each of the two failures sounds one tone, which the
// count at the end confirms.
TEST_F(PathPromptsTest, GameDirectoryWithoutGameComplainsAndAsksAgain) {
  MapperSettings.GameDirectory.Assign("C:\\GAMES\\GK");
  NextPrompt();
  machine.PushCheck([this] {
    // The stored directory is shown as the current one because it holds the game. In the second
    // round C:\ELSE is stored, and the plain hint appears instead.
    EXPECT_NE(StatusLine().find("Current directory -> C:\\GAMES\\GK"), std::string::npos);
    EXPECT_EQ(machine.Attribute(1, 25), 0x6F);
  });
  Answer("C:\\ELSE");
  machine.PushCheck([this] {
    EXPECT_EQ(machine.Text(30, 15, 18), "GK.EXE not found !");
    EXPECT_EQ(machine.Attribute(30, 15), 0x8C);
    // The text ends in column 47, but its attribute still holds in column 58. 0x8C is light red
    // with the blink bit set.
    EXPECT_EQ(machine.Attribute(58, 15), 0x8C);
    EXPECT_FALSE(machine.display.cursor.Visible());
    // Asserted rather than expected, as the next line reads element 0, which an empty list does
    // not have.
    ASSERT_EQ(machine.speaker.tones.size(), 1u);
    EXPECT_EQ(machine.speaker.tones[0].frequencyHz, 90);
    EXPECT_GE(machine.clock.Now(), 2200u + 80u);
  });
  NextPrompt();
  ExpectPromptScreen("Enter full path of Gorvash Kelbrun", 24);
  machine.PushCheck([this] {
    EXPECT_EQ(machine.Text(5, 11, 10), std::string(10, ' ')) << "the field starts empty";
    EXPECT_NE(StatusLine().find("Leave blank - if you don't know"), std::string::npos)
        << "C:\\ELSE is the stored value now";
  });
  Answer("C:\\");
  NextPrompt();
  Answer("C:\\GAMES\\GK");
  EXPECT_FALSE(machine.Run(PromptGameDirectory).has_value());
  EXPECT_EQ(MapperSettings.GameDirectory, "C:\\GAMES\\GK");
  EXPECT_EQ(machine.speaker.tones.size(), 2u) << "C:\\ is tested as C: + \\gk.exe";
}

TEST_F(PathPromptsTest, RootAnswerIsStoredAsTheDriveAlone) {
  WriteHostFile(machine.HostPath("GK.EXE"), "game");
  NextPrompt();
  Answer("C:\\");
  EXPECT_FALSE(machine.Run(PromptGameDirectory).has_value());
  EXPECT_EQ(MapperSettings.GameDirectory, "C:");
  EXPECT_TRUE(machine.speaker.tones.empty()) << "C: + \\gk.exe names the game in the root";
}

// Enter alone does not make this prompt ask again: it ends the program with exit code 0 and a
// parting message, and the cursor is left two rows below that text.
TEST_F(PathPromptsTest, EmptyGameAnswerEndsTheProgram) {
  NextPrompt();
  machine.PushKey(kEnter);
  // An optional without a value is unequal to 0, so this line also fails if the prompt returned
  // normally.
  EXPECT_EQ(machine.Run(PromptGameDirectory), 0);
  EXPECT_EQ(machine.Text(1, 3, 55), "  You shouldn't drink too much whiskey, when you play !");
  EXPECT_EQ(machine.Attribute(3, 3), 0x07);
  EXPECT_EQ(machine.display.cursor.row, 5);
}

// A blank answer stands for the game directory, which goes into both map settings. The hint on row
// 25 shows it in capitals, while the stored copies keep the C:\games\gk that was set: the capitals
// are for display.
TEST_F(PathPromptsTest, EmptyMapAnswerTakesTheGameDirectory) {
  MapperSettings.GameDirectory.Assign("C:\\games\\gk");
  NextPrompt();
  machine.PushCheck([this] {
    EXPECT_SCREEN(machine.display, R"(
 1|                      *** GORVASH KELBRUN Mapper v1.0 ***
 2|
 3|
 4|
 5|
 6|
 7|                          Enter full path of the MAPS
 8|                           Example -> c:\gorvash\maps
 9|
10|  ╔═════════════════════════════════════════════════════════════════════════╗
11|  ║                                                                         ║
12|  ╚═════════════════════════════════════════════════════════════════════════╝
13|
14|
15|
16|
17|
18|
19|
20|
21|
22|
23|
24|
25|                      Leave blank if you want C:\GAMES\GK
)",
                  R"(
 1|ttttttttttttttttttttttttttTTTTTTTTTTTTTTTttttttttttttttttttttttttttttttttttttttt
 2|
 3|
 4|
 5|
 6|
 7|                         ppppppppppppppppppppppppppppp
 8|                         fffffffffffffffffffffffffffff
 9|
10|  ppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppp
11|  ppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppp
12|  ppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppp
13|
14|
15|
16|
17|
18|
19|
20|
21|
22|
23|
24|
25|tttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttt
)",
                  testing::kMainScreenLegend);
    EXPECT_EQ(machine.display.cursor.column, 5);
    EXPECT_EQ(machine.display.cursor.row, 11);
    EXPECT_TRUE(machine.display.cursor.Visible());
  });
  machine.PushKey(kEnter);
  EXPECT_FALSE(machine.Run(PromptMapDirectory).has_value());
  EXPECT_EQ(MapperSettings.MapDirectory, "C:\\games\\gk");
  EXPECT_EQ(MapperSettings.MapRootDirectory, "C:\\games\\gk");
}

// With a map root already set, the hint names that root and not the game directory. The prompt
// also makes it the current directory before it waits, so the check can read C:\ELSE from the
// machine before a key is typed.
TEST_F(PathPromptsTest, ExistingMapRootIsShownAndBecomesCurrent) {
  MapperSettings.GameDirectory.Assign("C:\\GAMES\\GK");
  MapperSettings.MapRootDirectory.Assign("C:\\ELSE");
  NextPrompt();
  machine.PushCheck([this] {
    EXPECT_NE(StatusLine().find("Current directory -> C:\\ELSE"), std::string::npos);
    EXPECT_EQ(machine.Attribute(40, 25), 0x6F);
    EXPECT_EQ(CurrentDirectoryPath(machine.platform()), "C:\\ELSE");
  });
  Answer("C:\\GAMES\\GK\\");
  EXPECT_FALSE(machine.Run(PromptMapDirectory).has_value());
  EXPECT_EQ(MapperSettings.MapRootDirectory, "C:\\GAMES\\GK");
}

// An answer without drive and root names a directory below the current one
// ("MAPS" in the game directory). Stored as typed it would name another
// directory once another one is current, and entering the map directory
// after the prompt would end the Mapper: it is stored in full.
TEST_F(PathPromptsTest, RelativeAnswersAreStoredInFull) {
  // Made beforehand so that the answer is found and no question about creating it takes keys from
  // the script.
  std::filesystem::create_directories(machine.HostPath("GAMES/GK/MAPS"));
  // Asserted because the answer depends on it: from another directory MAPS would name something
  // else.
  ASSERT_EQ(ChangeCurrentDirectory(machine.platform(), "C:\\GAMES\\GK"), kDosOk);
  MapperSettings.GameDirectory.Assign("C:\\GAMES\\GK");
  NextPrompt();
  Answer("MAPS");
  EXPECT_FALSE(machine.Run(PromptMapDirectory).has_value());
  EXPECT_EQ(MapperSettings.MapDirectory, "C:\\GAMES\\GK\\MAPS");
  EXPECT_EQ(MapperSettings.MapRootDirectory, "C:\\GAMES\\GK\\MAPS");

  // From one level higher the answer needs a directory part of its own: C:\GAMES plus GK\GK.EXE
  // gives the full path expected below.
  ASSERT_EQ(ChangeCurrentDirectory(machine.platform(), "C:\\GAMES"), kDosOk);
  NextPrompt();
  Answer("GK\\GK.EXE");
  EXPECT_FALSE(machine.Run(PromptExternalProgram).has_value());
  EXPECT_EQ(MapperSettings.ExternalProgram, "C:\\GAMES\\GK\\GK.EXE");

  ASSERT_EQ(ChangeCurrentDirectory(machine.platform(), "C:\\"), kDosOk);
  NextPrompt();
  Answer("\\GAMES\\GK");
  EXPECT_FALSE(machine.Run(PromptGameDirectory).has_value());
  EXPECT_EQ(MapperSettings.GameDirectory, "\\GAMES\\GK") << "a root of its own stays as typed";
}

// A missing directory leads to a yes or no question. The first round answers n and lands back at
// the full prompt screen; the second gives the same path and agrees, which creates the directory
// and stores the path. The question shows the path in capitals, but the setting and the directory
// on the host keep the spelling Maps.
TEST_F(PathPromptsTest, MissingMapDirectoryIsCreatedOnYesAndAskedAgainOnNo) {
  MapperSettings.GameDirectory.Assign("C:\\GAMES\\GK");
  NextPrompt();
  Answer("C:\\GAMES\\GK\\Maps");
  machine.PushCheck([this] {
    EXPECT_NE(machine.Row(15).find("Directory C:\\GAMES\\GK\\MAPS does not exist !"),
              std::string::npos);
    EXPECT_EQ(machine.Attribute(1, 15), 0x0C);
    EXPECT_NE(machine.Row(17).find("Should I create it [y/n] ?"), std::string::npos);
    EXPECT_EQ(machine.Attribute(80, 17), 0x0F);
    EXPECT_FALSE(machine.display.cursor.Visible());
  });
  machine.PushKey('n');
  NextPrompt();
  ExpectPromptScreen("Enter full path of the MAPS", 27);
  Answer("C:\\GAMES\\GK\\Maps");
  // Z counts as yes, as y does in other tests, and a capital is taken too.
  machine.PushKey('Z');
  EXPECT_FALSE(machine.Run(PromptMapDirectory).has_value());
  EXPECT_EQ(MapperSettings.MapDirectory, "C:\\GAMES\\GK\\Maps");
  EXPECT_EQ(MapperSettings.MapRootDirectory, "C:\\GAMES\\GK\\Maps");
  EXPECT_TRUE(std::filesystem::is_directory(machine.HostPath("GAMES/GK/Maps")));
  // One tone for each time the question was asked.
  EXPECT_EQ(machine.speaker.tones.size(), 2u);
}

// Creating makes the last directory and not its parents. C:\NO\SUCH is missing, so even a yes
// leads to the error on row 21 and back to the prompt, and the host is left without a NO
// directory.
TEST_F(PathPromptsTest, DirectoryThatCannotBeCreatedIsRefused) {
  MapperSettings.GameDirectory.Assign("C:\\GAMES\\GK");
  NextPrompt();
  Answer("C:\\NO\\SUCH\\MAPS");
  machine.PushKey('y');
  machine.PushCheck([this] {
    EXPECT_NE(machine.Row(21).find("Error: Could not create C:\\NO\\SUCH\\MAPS"),
              std::string::npos);
    EXPECT_EQ(machine.Attribute(1, 21), 0x0C);
    // The question gave the first tone and the error the second.
    EXPECT_EQ(machine.speaker.tones.size(), 2u);
  });
  NextPrompt();
  Answer("C:\\ELSE");
  EXPECT_FALSE(machine.Run(PromptMapDirectory).has_value());
  EXPECT_EQ(MapperSettings.MapDirectory, "C:\\ELSE");
  EXPECT_FALSE(std::filesystem::exists(machine.HostPath("NO")));
}

class ExternalProgramPromptTest : public PathPromptsTest {
 protected:
  // The base class with its machine is built before this constructor runs, so the file can be
  // written here, ahead of SetUp.
  ExternalProgramPromptTest() { WriteHostFile(machine.HostPath("TOOLS/EDIT.COM"), "editor"); }
};

// The name is cut out of the path: after the last backslash of c:\tools\edit.com comes edit.com,
// without its extension edit, in capitals EDIT. The path itself is stored as typed. With no
// program set at the start, row 25 shows a standing line whose first word has an attribute of its
// own.
TEST_F(ExternalProgramPromptTest, ProgramNameIsTheCapitalisedNameWithoutExtension) {
  NextPrompt();
  machine.PushCheck([this] {
    EXPECT_SCREEN(machine.display, R"(
 1|                      *** GORVASH KELBRUN Mapper v1.0 ***
 2|
 3|
 4|
 5|
 6|
 7|                      Enter full path of external program
 8|                       Example -> c:\gorvash\makemap.exe
 9|
10|  ╔═════════════════════════════════════════════════════════════════════════╗
11|  ║                                                                         ║
12|  ╚═════════════════════════════════════════════════════════════════════════╝
13|
14|
15|
16|
17|
18|
19|
20|
21|
22|
23|
24|
25|                   Quenwick Mapworks: tools for Kelbrun maps
)",
                  R"(
 1|ttttttttttttttttttttttttttTTTTTTTTTTTTTTTttttttttttttttttttttttttttttttttttttttt
 2|
 3|
 4|
 5|
 6|
 7|                     ppppppppppppppppppppppppppppppppppppp
 8|                     fffffffffffffffffffffffffffffffffffff
 9|
10|  ppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppp
11|  ppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppp
12|  ppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppppp
13|
14|
15|
16|
17|
18|
19|
20|
21|
22|
23|
24|
25|tttttttttttttttttttTTTTTTTTttttttttttttttttttttttttttttttttttttttttttttttttttttt
)",
                  testing::kMainScreenLegend);
  });
  machine.PushText("c:\\tools\\edit.com");
  machine.PushKey(kEnter);
  EXPECT_FALSE(machine.Run(PromptExternalProgram).has_value());
  EXPECT_EQ(MapperSettings.ExternalProgram, "c:\\tools\\edit.com");
  EXPECT_EQ(MapperSettings.ExternalProgramName, "EDIT");
}

// A wrong program path is reported without a tone, unlike at the game prompt, and the prompt asks
// again. The blank answer that follows is valid and clears the path but not the name. Whether a
// program is set must therefore be read from ExternalProgram, as the name can be out of date.
TEST_F(ExternalProgramPromptTest, MissingProgramComplainsSilentlyAndAsksAgain) {
  MapperSettings.ExternalProgram.Assign("C:\\TOOLS\\EDIT.COM");
  MapperSettings.ExternalProgramName.Assign("EDIT");
  NextPrompt();
  machine.PushCheck([this] {
    EXPECT_NE(machine.Row(25).find("Current program -> C:\\TOOLS\\EDIT.COM"), std::string::npos);
    EXPECT_EQ(machine.Attribute(1, 25), 0x6F);
  });
  machine.PushText("C:\\TOOLS\\NONE.EXE");
  machine.PushKey(kEnter);
  machine.PushCheck([this] {
    EXPECT_EQ(machine.Text(33, 20, 16), "File not found !");
    EXPECT_EQ(machine.Attribute(33, 20), 0x8C);
    EXPECT_EQ(machine.Attribute(56, 20), 0x8C);
    EXPECT_TRUE(machine.speaker.tones.empty());
    EXPECT_GE(machine.clock.Now(), 2200u);
  });
  NextPrompt();
  machine.PushKey(kEnter);
  EXPECT_FALSE(machine.Run(PromptExternalProgram).has_value());
  EXPECT_EQ(MapperSettings.ExternalProgram, "") << "no external program";
  EXPECT_EQ(MapperSettings.ExternalProgramName, "EDIT") << "the name is left as it was";
}

// Host paths as the desktop shows them: the machine's C: is its home.
class HostPathPromptsTest : public PathPromptsTest {
 protected:
  // The names contain spaces and run past eight characters, so DOS knows them by an alias. The
  // game, the tool and the map directory serve one prompt each.
  HostPathPromptsTest() {
    WriteHostFile(machine.HostPath("Gorvash Games/Kelbrun Game/GK.EXE"), "game");
    WriteHostFile(machine.HostPath("Gorvash Games/Map Tools/Make Map.exe"), "tool");
    std::filesystem::create_directories(machine.HostPath("Gorvash Games/User Maps"));
  }
  // The host directory behind C:, for an answer that spells out the full path where others use ~.
  std::string HostRoot() const { return machine.DriveC().string(); }
  // The refusal on row 15, as the prompt shows it before it asks again.
  void ExpectRefusal(const std::string& line) {
    machine.PushCheck([this, line] {
      EXPECT_NE(machine.Row(15).find(line), std::string::npos) << machine.Dump();
      EXPECT_EQ(machine.Attribute(1, 15), 0x0C);
    });
  }
};

TEST_F(HostPathPromptsTest, HostPathsAreStoredInTheirDosForm) {
  NextPrompt();
  Answer(HostRoot() + "/Gorvash Games/Kelbrun Game/");
  EXPECT_FALSE(machine.Run(PromptGameDirectory).has_value());
  EXPECT_EQ(MapperSettings.GameDirectory, "C:\\GORVAS~1\\KELBRU~1");

  NextPrompt();
  Answer("~/Gorvash Games/User Maps");
  EXPECT_FALSE(machine.Run(PromptMapDirectory).has_value());
  EXPECT_EQ(MapperSettings.MapDirectory, "C:\\GORVAS~1\\USERMA~1");
  EXPECT_EQ(MapperSettings.MapRootDirectory, "C:\\GORVAS~1\\USERMA~1");

  NextPrompt();
  Answer("~/Gorvash Games/Map Tools/Make Map.exe");
  EXPECT_FALSE(machine.Run(PromptExternalProgram).has_value());
  EXPECT_EQ(MapperSettings.ExternalProgram, "C:\\GORVAS~1\\MAPTOO~1\\MAKEMA~1.EXE");
  // Taken from the DOS form and not from the typed name, so ~1 is part of it.
  EXPECT_EQ(MapperSettings.ExternalProgramName, "MAKEMA~1");
}

// The question shows a host path as typed, without the capitals a DOS path gets. The directory is
// made under that long name, while the setting receives the alias: without the spaces the first
// six characters are NEWMAP, which gives NEWMAP~1.
TEST_F(HostPathPromptsTest, MissingHostDirectoryIsMadeUnderItsHostName) {
  MapperSettings.GameDirectory.Assign("C:\\GAMES\\GK");
  const std::string typed = "~/Gorvash Games/New Maps of Ann";
  NextPrompt();
  Answer(typed);
  machine.PushCheck([this, typed] {
    EXPECT_NE(machine.Row(15).find("Directory " + typed + " does not exist !"), std::string::npos);
  });
  machine.PushKey('y');
  EXPECT_FALSE(machine.Run(PromptMapDirectory).has_value());
  EXPECT_TRUE(std::filesystem::is_directory(machine.HostPath("Gorvash Games/New Maps of Ann")));
  EXPECT_EQ(MapperSettings.MapDirectory, "C:\\GORVAS~1\\NEWMAP~1");
}

// Keys arrive in code page 437 ("\x82" is é); the host's names are UTF-8.
TEST_F(HostPathPromptsTest, TypedNamesFindAndMakeTheHostsOwnNames) {
  // C3 A9 is é in UTF-8. The answer below has 82 for the same letter and must be converted before
  // the search; as the directory is then found, no y is queued for it.
  std::filesystem::create_directories(machine.HostPath("Cartes \xC3\xA9t\xC3\xA9"));
  NextPrompt();
  Answer("~/Cartes \x82t\x82");
  EXPECT_FALSE(machine.Run(PromptMapDirectory).has_value());
  EXPECT_EQ(MapperSettings.MapDirectory, "C:\\CARTES~1");

  NextPrompt();
  Answer("~/Neue K\x84rten");
  machine.PushKey('y');
  EXPECT_FALSE(machine.Run(PromptMapDirectory).has_value());
  EXPECT_TRUE(std::filesystem::is_directory(machine.HostPath("Neue K\xC3\xA4rten")));
  // The alias counts bytes and not letters: N, E, U, E, K and C3 make six, so the two-byte ä is
  // cut after its first byte.
  EXPECT_EQ(MapperSettings.MapDirectory, "C:\\NEUEK\xC3~1") << "six bytes, as DOSBox keeps them";
  EXPECT_FALSE(std::filesystem::exists(machine.HostPath("Neue K\x84rten")));
}

// "a b" is "AB~1": 4 host characters, 5 in DOS. Fifteen of them are 62
// characters typed and 77 as DOS names them.
TEST_F(HostPathPromptsTest, PathTooLongEvenAsAliasesIsRefusedAndNothingIsMade) {
  // The typed path fits the field, so the refusal comes from its DOS form: 2 characters for C: and
  // 15 times 5 for \AB~1 make 77, above the 66 allowed.
  MapperSettings.GameDirectory.Assign("C:\\GAMES\\GK");
  std::string deep = "~";
  for (int level = 0; level < 14; ++level) deep += "/a b";
  // Fourteen levels exist and the fifteenth does not. substr(2) drops the ~/ in front, as HostPath
  // already starts at the root of C:.
  std::filesystem::create_directories(machine.HostPath(deep.substr(2)));
  NextPrompt();
  Answer(deep + "/a b");
  // The length is tested before the question about creating the directory, which is why no y or n
  // is queued and the fourteenth level stays empty.
  ExpectRefusal("Too long for DOS: at most 66 characters, as DOS names it");
  NextPrompt();
  Answer("C:\\ELSE");
  EXPECT_FALSE(machine.Run(PromptMapDirectory).has_value());
  EXPECT_EQ(MapperSettings.MapDirectory, "C:\\ELSE");
  EXPECT_TRUE(std::filesystem::is_empty(machine.HostPath(deep.substr(2))));
  EXPECT_EQ(machine.speaker.tones.size(), 1u);
}

// The field takes 72 characters, columns 5 to 76, so the last eight of the 80 typed here are
// dropped. A full field does not show whether that has happened, so it is refused rather than
// stored incomplete.
TEST_F(HostPathPromptsTest, AFullFieldIsRefusedAsPossiblyCut) {
  NextPrompt();
  machine.PushText(std::string(80, 'x'));
  machine.PushCheck([this] {
    EXPECT_EQ(machine.Text(5, 11, 72), std::string(72, 'x'));
    EXPECT_EQ(machine.Char(77, 11), 0xBA) << "the frame stays";
  });
  machine.PushKey(kEnter);
  ExpectRefusal("The path fills the whole field and may be cut: type a shorter one");
  NextPrompt();
  Answer("C:\\GAMES\\GK");
  EXPECT_FALSE(machine.Run(PromptGameDirectory).has_value());
  EXPECT_EQ(MapperSettings.GameDirectory, "C:\\GAMES\\GK");
}

// The path lies outside the host directory of C:, so no DOS form can be made for it. The refusal
// repeats it as typed, and the prompt asks again.
TEST_F(HostPathPromptsTest, HostPathNoDriveHoldsIsRefused) {
  NextPrompt();
  Answer("/gk-no-such-folder/at all");
  ExpectRefusal("Not found on any DOS drive: /gk-no-such-folder/at all");
  NextPrompt();
  Answer("C:\\GAMES\\GK");
  EXPECT_FALSE(machine.Run(PromptGameDirectory).has_value());
}

// On drive C:, but a folder before the last is missing: no drive setting
// would help, so the line says what is wrong.
TEST_F(HostPathPromptsTest, AMissingFolderOnTheWayIsNamedAsSuch) {
  // Neither No Such Folder nor the directory below it exists. The prompt offers no creation in
  // this case, so the script goes from the refusal straight to the next answer.
  NextPrompt();
  Answer("~/Gorvash Games/No Such Folder/User Maps");
  ExpectRefusal("A folder on the way is missing: ~/Gorvash Games/No Such Folder/User Maps");
  NextPrompt();
  Answer("C:\\GAMES\\GK");
  EXPECT_FALSE(machine.Run(PromptGameDirectory).has_value());
  EXPECT_FALSE(std::filesystem::exists(machine.HostPath("Gorvash Games/No Such Folder")));
}

// A long DOS path in every message: each stays within its row, and its end
// is what is kept.
TEST_F(HostPathPromptsTest, LongPathsInMessagesStayWithinTheirRows) {
  // 3 + 63 = 66 characters, the longest DOS path by the limit in the refusal tested above.
  const std::string longest = "C:\\" + std::string(63, 'D');
  MapperSettings.GameDirectory.Assign(longest);
  NextPrompt();
  machine.PushCheck([this] {
    // The fixed words take 24 characters, and 66 more would make 90 in a row of 80. The path is
    // shortened and the words are not.
    const std::string status = machine.Row(25);
    EXPECT_NE(status.find("Leave blank if you want "), std::string::npos) << status;
    EXPECT_NE(status.find("DDDD"), std::string::npos) << status;
  });
  // 65 characters with an E at the end as a marker: DDDE in the message proves that the end was
  // kept. In full the line would need 10 + 65 + 17 = 92 columns.
  Answer(longest.substr(0, 64) + "E");
  machine.PushCheck([this] {
    const std::string row = machine.Row(15);
    EXPECT_NE(row.find("Directory ..."), std::string::npos) << row;
    EXPECT_NE(row.find("DDDE does not exist !"), std::string::npos) << row;
  });
  machine.PushKey('n');
  NextPrompt();
  Answer("C:\\ELSE");
  EXPECT_FALSE(machine.Run(PromptMapDirectory).has_value());
}

}  // namespace
}  // namespace gk
