/*
 * Types the keys of the main menu at a virtual machine and compares their effect on the screen
 * cells, the global MapperSettings and the game's own text files. RunMainScreen plays the whole
 * queue, so a check on a passing state has to be queued between the keys it concerns, and Esc
 * closes the script to make the menu return. Loops over cases go on with the same machine and
 * settings: what one case leaves is where the next begins, unless the loop resets it.
 */
#include <gtest/gtest.h>

#include "platform/keyboard.h"
#include "tests/support/mapper_fixture.h"
#include "video/palette.h"

namespace gk {
namespace {

// In a text attribute the high digit is the background and the low one the foreground: 0x1F is
// bright white on the blue panel, 0x08 dark grey on the black bar of a value.
constexpr std::uint8_t kPanel = 0x1F;
constexpr std::uint8_t kLabel = 0x1A;
constexpr std::uint8_t kValue = 0x0F;
constexpr std::uint8_t kNone = 0x08;

class MainMenu : public testing::MainScreenTest {};

TEST_F(MainMenu, NumberOfPlayersTakesOnlyTwoToEight) {
  const struct {
    const char* keys;
    const char* players;
  } cases[] = {{"p9", "2"}, {"P5", "5"}, {"p8", "8"}, {"P1", "2"}, {"px", "2"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    // The 5 or 8 of an earlier case must not carry over, because a refused answer is expected to
    // show 2.
    MapperSettings.NumPlayers = "2";
    Type(c.keys);
    machine.PushCheck([&] {
      // Written at once, before any save.
      EXPECT_TRUE(HasLine("GAME/COMMIT.DAT", std::string("NUMPLAYERS = ") + c.players));
      ExpectText(25, 7, std::string(" ") + c.players + " ", kValue);
      EXPECT_FALSE(machine.display.cursor.Visible());
    });
    machine.PushKey(key::kEsc);
    EXPECT_EQ(RunMainScreen(), 0);
    EXPECT_EQ(MapperSettings.NumPlayers, c.players);
  }
}

TEST_F(MainMenu, SkillOutOfRangeBecomesOne) {
  const struct {
    const char* keys;
    const char* skill;
  } cases[] = {{"k7", "1"}, {"K4", "4"}, {"k5", "5"}, {"k0", "1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    // Starting from 3 shows what a refused answer does: 7 and 0 end as 1, so the old value is not
    // kept.
    MapperSettings.Skill = "3";
    RunKeys(c.keys);
    EXPECT_EQ(MapperSettings.Skill, c.skill);
  }
}

TEST_F(MainMenu, AnswerWithAnArrowKeyIsNotTakenForACommand) {
  // The Right arrow's scan code is the letter M: it must not switch No Monsters.
  Type("p");
  machine.PushExtended(scan::kRight);
  // This cell is the box of No Monsters, which M would mark with a star.
  machine.PushCheck([&] { ExpectText(46, 13, " ", kLabel); });
  machine.PushKey(key::kEsc);
  RunMainScreen();
  EXPECT_EQ(MapperSettings.NumPlayers, "2");
  EXPECT_EQ(MapperSettings.NoMonsters, 0);
  EXPECT_TRUE(machine.speaker.tones.empty()) << "no click";
}

TEST_F(MainMenu, SocketNumberNeedsFourCharacters) {
  const struct {
    const char* typed;
    const char* socket;
  } cases[] = {
      {"12", "0x8849"}, {"", "0x8849"}, {"a;Z!", "0xa;Z!"}, {"12345", "0x1234"}, {"abc", "0x8849"}};
  // The settings are not reset between cases, which makes the last one telling: abc follows 0x1234
  // and still ends as 0x8849, so a short answer brings back the default and not the former number.
  // Four characters are taken as typed, hexadecimal or not, and a fifth is cut.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Type(std::string("s") + c.typed + "\r");
    machine.PushCheck([&] {
      EXPECT_TRUE(HasLine("GAME/COMMIT.DAT", std::string("SOCKETNUMBER = ") + c.socket));
      ExpectText(25, 9, std::string(" ") + c.socket + " ", kValue);
    });
    machine.PushKey(key::kEsc);
    RunMainScreen();
    EXPECT_EQ(MapperSettings.SocketNumber, c.socket);
  }
}

TEST_F(MainMenu, PlayerNameGoesIntoTheGameConfigAtOnce) {
  const struct {
    const char* typed;
    const char* name;
  } cases[] = {{"", "Nobody"},
               {"Gwen", "Gwen"},
               {"  Bo   ", "  Bo"},
               {"   ", ""},
               {"Abcdefghijklm", "Abcdefghij"}};
  // No input gives Nobody, but three spaces give an empty name: trailing blanks are cut, leading
  // ones stay, and ten characters are the limit.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Type(std::string("n") + c.typed + "\r");
    machine.PushCheck([&] {
      EXPECT_TRUE(HasLine("GAME/GORVASH.CFG", std::string("PlayerName = \"") + c.name + "\""));
      EXPECT_EQ(machine.Text(26, 5, 10),
                (std::string(c.name) + std::string(10, ' ')).substr(0, 10));
      // A name of ten letters fills columns 26 to 35 and its closing blank takes 36 in the value
      // colour, so that case is left out.
      if (std::string(c.name).size() < 9) {
        EXPECT_EQ(machine.Attribute(36, 5), kPanel) << "the field's end is blue again";
      }
    });
    machine.PushKey(key::kEsc);
    RunMainScreen();
    EXPECT_EQ(MapperSettings.PlayerName, c.name);
    EXPECT_EQ(Lines("GAME/GORVASH.CFG").size(), 14u) << "one line replaced, none added";
  }
}

TEST_F(MainMenu, PlayerNameWithoutGameConfigEndsTheProgram) {
  Type("nZed");
  // The file goes after the screen is drawn and before Enter. Were it gone sooner, the first
  // drawing would end the program and the name would not be asked for.
  machine.PushCheck([&] { std::filesystem::remove(machine.HostPath("GAME/GORVASH.CFG")); });
  machine.PushKey('\r');
  EXPECT_EQ(RunMainScreen(), 0);
  EXPECT_EQ(machine.Row(3).substr(0, 25), "  GORVASH.CFG not found !");
  EXPECT_FALSE(std::filesystem::exists(machine.HostPath("MAPPER/daverave.ini"))) << "nothing saved";
}

TEST_F(MainMenu, GameTypeSwitchesBetweenTheTwo) {
  Type("t");
  machine.PushCheck([&] {
    ExpectText(23, 11, " Cooperative ", kValue);
    // The longer name with its blanks covers columns 23 to 37, this one 23 to 35, so 36 and 37
    // have to be painted as panel again.
    ExpectText(36, 11, "  ", kPanel);  // the rest of the longer name is gone
  });
  machine.PushText("T");
  machine.PushCheck([&] { ExpectText(23, 11, " Gorvash Match ", kValue); });
  machine.PushText("t");
  machine.PushKey(key::kEsc);
  RunMainScreen();
  EXPECT_EQ(MapperSettings.GameType, "Cooperative");
}

TEST_F(MainMenu, WarpToAStockLevelDropsTheUsermap) {
  SelectArena();
  Type("w");
  machine.PushCheck([&] { ExpectText(41, 6, "Episode:", kPanel); });
  machine.PushText("1");
  machine.PushCheck([&] { ExpectText(54, 6, "Level:", kPanel); });
  machine.PushText("3");
  machine.PushCheck([&] {
    // Titles are centred on column 52: 16 letters start at 44, and the blank before them at 43.
    ExpectText(43, 6, " Tallowmark Works ", kValue);
    ExpectText(49, 9, " none ", kNone);
    EXPECT_EQ(machine.Text(40, 9, 9), "         ") << "the usermap's name is gone";
  });
  machine.PushKey(key::kEsc);
  RunMainScreen();
  EXPECT_EQ(MapperSettings.Episode, "1");
  EXPECT_EQ(MapperSettings.Level, "3");
  EXPECT_EQ(MapperSettings.UsermapName, "none");
  EXPECT_EQ(MapperSettings.UsermapPath, "C:\\MAPS\\ARENA.MAP") << "the path stays";
}

TEST_F(MainMenu, WarpToAnEpisodeWithoutTitlesKeepsTheUsermap) {
  SelectArena();
  Type("W4 ");
  machine.PushCheck([&] {
    ExpectText(49, 6, " none ", kNone);
    ExpectText(49, 9, " ARENA ", kValue);
    EXPECT_EQ(machine.Text(40, 6, 9), std::string(9, ' ')) << "the input line is cleared";
  });
  machine.PushKey(key::kEsc);
  RunMainScreen();
  EXPECT_EQ(MapperSettings.Episode, "4");
  EXPECT_EQ(MapperSettings.Level, "") << "a space gives an empty level";
  EXPECT_EQ(MapperSettings.UsermapName, "ARENA");
}

TEST_F(MainMenu, SwitchesClickAndMarkTheirBoxes) {
  Type("m");
  machine.PushCheck([&] { ExpectText(46, 13, "*", kLabel); });
  // The small and the capital letter cancel each other; the third d below leaves Record Demo on.
  // Together with the m that makes four clicks.
  machine.PushText("dD");
  machine.PushCheck([&] { ExpectText(46, 15, " ", kLabel); });
  machine.PushText("d");
  machine.PushKey(key::kEsc);
  RunMainScreen();
  EXPECT_EQ(MapperSettings.NoMonsters, 1);
  EXPECT_EQ(MapperSettings.RecordDemo, 1);
  ASSERT_EQ(machine.speaker.tones.size(), 4u);
  for (const auto& tone : machine.speaker.tones) {
    EXPECT_EQ(tone.frequencyHz, 100);
    EXPECT_EQ(tone.duration, 10u);
  }
}

TEST_F(MainMenu, UnboundKeysChangeNothing) {
  MapperSettings.Episode = "2";
  MapperSettings.Level = "7";
  Type("x1!");
  // The scan code of F10 is 0x44, the letter D. Taken for a character it would switch Record Demo
  // and click, which the empty tone list rules out.
  for (const std::uint8_t scan : {scan::kUp, scan::AltLetter('Q'), scan::kF10}) {
    machine.PushExtended(scan);
    machine.PushPause(1);
  }
  machine.PushCheck([&] {
    EXPECT_EQ(machine.Text(44, 6, 17), "Fenmother's Bower");
    EXPECT_EQ(machine.Text(26, 7, 1), "2");
  });
  machine.PushKey(key::kEsc);
  EXPECT_EQ(RunMainScreen(), 0);
  EXPECT_EQ(machine.keyboard.Remaining(), 0u);
  EXPECT_TRUE(machine.speaker.tones.empty());
}

TEST_F(MainMenu, EscSavesFadesOutAndRestoresThePalette) {
  MapperSettings.Skill = "4";
  // The palette is the same before and after the run, so the count of writes is what shows that it
  // was touched.
  const std::uint64_t dacWritesBefore = machine.display.dac.writes;
  EXPECT_EQ(RunKeys(""), 0);
  const auto& frames = machine.retrace.frames;
  ASSERT_EQ(frames.size(), 61u) << "60 steps: 61 passes";
  Dac normal;
  LoadDefaultPalette(normal);
  EXPECT_EQ(frames.front().dac, normal.entries);
  // Colour 63 begins at byte 63 * 3. Frame 0 is the palette before the first pass, so frame 31
  // shows what step 30 of 60 wrote: 63 * 30 / 60, cut to 31.
  EXPECT_EQ(frames[31].dac[63 * 3], 63 * 30 / 60) << "white half way down";
  // The last pass wrote black; the palette is written back after the clear.
  EXPECT_EQ(machine.display.dac.entries, normal.entries);
  EXPECT_GT(machine.display.dac.writes, dacWritesBefore);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(machine.Row(row), std::string(80, ' '));
  EXPECT_EQ(machine.Attribute(1, 1), 0x07);
  EXPECT_TRUE(machine.display.cursor.Visible());
  const std::string stored = ReadFile("MAPPER/daverave.ini");
  ASSERT_EQ(stored.size(), 430u);
  // Skill is stored as a length byte followed by its text: 1 at 319, then the character 4 at 320.
  EXPECT_EQ(stored[319], 1);
  EXPECT_EQ(stored[320], '4');
  std::string current;
  // Drive 0 means the current drive, and the path comes back without drive letter or leading
  // backslash.
  machine.files().GetCurrentDirectory(0, current);
  EXPECT_EQ(current, "MAPPER");
}

}  // namespace
}  // namespace gk
