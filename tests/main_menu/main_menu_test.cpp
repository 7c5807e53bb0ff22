/*
 * Plays keys into the main menu and compares the screen, the shared MapperSettings record and the
 * files on the virtual disk. The number of players, the socket and the player's name reach their
 * files as soon as they are answered, while daverave.ini is written when Esc leaves the menu.
 * Tests with a table run the menu once per row on the same machine and record, so what one row
 * leaves behind is still there for the next unless the loop resets it.
 */
#include <gtest/gtest.h>

#include "tests/main_screen/mapper_fixture.h"
#include "textui/keys.h"
#include "video/palette.h"

namespace gk {
namespace {

// Text attributes hold the background in the high digit and the foreground in the low one: 0x1F is
// white on blue, 0x0F white on black.
constexpr std::uint8_t kPanel = 0x1F;
constexpr std::uint8_t kLabel = 0x1A;
constexpr std::uint8_t kValue = 0x0F;
constexpr std::uint8_t kNone = 0x08;

class MainMenu : public MapperFixture {};

TEST_F(MainMenu, NumberOfPlayersTakesOnlyTwoToEight) {
  const struct {
    const char* keys;
    const char* players;
  } cases[] = {{"p9", "2"}, {"P5", "5"}, {"p8", "8"}, {"P1", "2"}, {"px", "2"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    MapperSettings.NumPlayers = "2";
    Type(c.keys);
    // The check captures the loop's row by reference. That holds because RunMainScreen uses up the
    // script before the row goes out of scope.
    vp.PushCheck([&] {
      // Written at once, before any save.
      EXPECT_TRUE(HasLine("GAME/COMMIT.DAT", std::string("NUMPLAYERS = ") + c.players));
      ExpectText(25, 7, std::string(" ") + c.players + " ", kValue);
      EXPECT_FALSE(vp.display.cursor.Visible());
    });
    vp.PushKey(key::kEsc);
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
    // Starting from 3 tells a reset from a kept value: 7 and 0 must give 1, not leave the 3.
    MapperSettings.Skill = "3";
    RunKeys(c.keys);
    EXPECT_EQ(MapperSettings.Skill, c.skill);
  }
}

TEST_F(MainMenu, AnswerWithAnArrowKeyIsNotTakenForACommand) {
  // The Right arrow's scan code is the letter M: it must not switch No Monsters.
  Type("p");
  vp.PushExtended(scan::kRight);
  vp.PushCheck([&] { ExpectText(46, 13, " ", kLabel); });
  vp.PushKey(key::kEsc);
  RunMainScreen();
  EXPECT_EQ(MapperSettings.NumPlayers, "2");
  EXPECT_EQ(MapperSettings.NoMonsters, 0);
  EXPECT_TRUE(vp.speaker.tones.empty()) << "no click";
}

// Four characters are enough, whatever they are: "a;Z!" is taken as it stands, and of "12345" the
// fifth is dropped. A shorter answer puts 0x8849 in place of the old value, which shows in the
// last row: the record still holds 0x1234 when "abc" is typed.
TEST_F(MainMenu, SocketNumberNeedsFourCharacters) {
  const struct {
    const char* typed;
    const char* socket;
  } cases[] = {
      {"12", "0x8849"}, {"", "0x8849"}, {"a;Z!", "0xa;Z!"}, {"12345", "0x1234"}, {"abc", "0x8849"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Type(std::string("s") + c.typed + "\r");
    vp.PushCheck([&] {
      EXPECT_TRUE(HasLine("GAME/COMMIT.DAT", std::string("SOCKETNUMBER = ") + c.socket));
      ExpectText(25, 9, std::string(" ") + c.socket + " ", kValue);
    });
    vp.PushKey(key::kEsc);
    RunMainScreen();
    EXPECT_EQ(MapperSettings.SocketNumber, c.socket);
  }
}

// Only an empty answer becomes Nobody. Trailing blanks are cut and leading ones stay, so three
// blanks give an empty name, and anything past ten characters is dropped.
TEST_F(MainMenu, PlayerNameGoesIntoTheGameConfigAtOnce) {
  const struct {
    const char* typed;
    const char* name;
  } cases[] = {{"", "Nobody"},
               {"Gwen", "Gwen"},
               {"  Bo   ", "  Bo"},
               {"   ", ""},
               {"Abcdefghijklm", "Abcdefghij"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Type(std::string("n") + c.typed + "\r");
    vp.PushCheck([&] {
      EXPECT_TRUE(HasLine("GAME/GORVASH.CFG", std::string("PlayerName = \"") + c.name + "\""));
      EXPECT_EQ(vp.Text(26, 5, 10), (std::string(c.name) + std::string(10, ' ')).substr(0, 10));
      // A ten-letter name fills columns 26 to 35, right beside the cell tested here, so only short
      // names are held to it.
      if (std::string(c.name).size() < 9) {
        EXPECT_EQ(vp.Attribute(36, 5), kPanel) << "the field's end is blue again";
      }
    });
    vp.PushKey(key::kEsc);
    RunMainScreen();
    EXPECT_EQ(MapperSettings.PlayerName, c.name);
    EXPECT_EQ(Lines("GAME/GORVASH.CFG").size(), 14u) << "one line replaced, none added";
  }
}

TEST_F(MainMenu, PlayerNameWithoutGameConfigEndsTheProgram) {
  Type("nZed");
  // The file goes away after the name is typed but before Enter, so it is missing just when the
  // name is to be written. No Esc is queued, because the program must end by itself.
  vp.PushCheck([&] { std::filesystem::remove(vp.HostPath("GAME/GORVASH.CFG")); });
  vp.PushKey('\r');
  EXPECT_EQ(RunMainScreen(), 0);
  EXPECT_EQ(vp.Row(3).substr(0, 25), "  GORVASH.CFG not found !");
  EXPECT_FALSE(std::filesystem::exists(vp.HostPath("MAPPER/daverave.ini"))) << "nothing saved";
}

TEST_F(MainMenu, GameTypeSwitchesBetweenTheTwo) {
  Type("t");
  vp.PushCheck([&] {
    ExpectText(23, 11, " Cooperative ", kValue);
    // " Gorvash Match " covers columns 23 to 37 and " Cooperative " only 23 to 35, so 36 and 37
    // must be cleared.
    ExpectText(36, 11, "  ", kPanel);  // the rest of the longer name is gone
  });
  vp.PushText("T");
  vp.PushCheck([&] { ExpectText(23, 11, " Gorvash Match ", kValue); });
  vp.PushText("t");
  vp.PushKey(key::kEsc);
  RunMainScreen();
  EXPECT_EQ(MapperSettings.GameType, "Cooperative");
}

TEST_F(MainMenu, WarpToAStockLevelDropsTheUsermap) {
  SelectArena();
  Type("w");
  vp.PushCheck([&] { ExpectText(41, 6, "Episode:", kPanel); });
  vp.PushText("1");
  vp.PushCheck([&] { ExpectText(54, 6, "Level:", kPanel); });
  vp.PushText("3");
  vp.PushCheck([&] {
    ExpectText(43, 6, " Tallowmark Works ", kValue);
    ExpectText(49, 9, " none ", kNone);
    EXPECT_EQ(vp.Text(40, 9, 9), "         ") << "the usermap's name is gone";
  });
  vp.PushKey(key::kEsc);
  RunMainScreen();
  EXPECT_EQ(MapperSettings.Episode, "1");
  EXPECT_EQ(MapperSettings.Level, "3");
  EXPECT_EQ(MapperSettings.UsermapName, "none");
  EXPECT_EQ(MapperSettings.UsermapPath, "C:\\MAPS\\ARENA.MAP") << "the path stays";
}

TEST_F(MainMenu, WarpToAnEpisodeWithoutTitlesKeepsTheUsermap) {
  SelectArena();
  Type("W4 ");
  vp.PushCheck([&] {
    ExpectText(49, 6, " none ", kNone);
    ExpectText(49, 9, " ARENA ", kValue);
    EXPECT_EQ(vp.Text(40, 6, 9), std::string(9, ' ')) << "the input line is cleared";
  });
  vp.PushKey(key::kEsc);
  RunMainScreen();
  EXPECT_EQ(MapperSettings.Episode, "4");
  EXPECT_EQ(MapperSettings.Level, "") << "a space gives an empty level";
  EXPECT_EQ(MapperSettings.UsermapName, "ARENA");
}

TEST_F(MainMenu, SwitchesClickAndMarkTheirBoxes) {
  Type("m");
  vp.PushCheck([&] { ExpectText(46, 13, "*", kLabel); });
  vp.PushText("dD");
  vp.PushCheck([&] { ExpectText(46, 15, " ", kLabel); });
  vp.PushText("d");
  vp.PushKey(key::kEsc);
  RunMainScreen();
  EXPECT_EQ(MapperSettings.NoMonsters, 1);
  EXPECT_EQ(MapperSettings.RecordDemo, 1);
  // One click for each switch: m once and d three times. The odd number of d leaves the demo
  // switched on.
  ASSERT_EQ(vp.speaker.tones.size(), 4u);
  for (const auto& tone : vp.speaker.tones) {
    EXPECT_EQ(tone.frequencyHz, 100);
    EXPECT_EQ(tone.duration, 10u);
  }
}

TEST_F(MainMenu, UnboundKeysChangeNothing) {
  MapperSettings.Episode = "2";
  MapperSettings.Level = "7";
  Type("x1!");
  // The scan code of F10 is the letter D, so a menu that took it for a command would switch the
  // demo and click. The silent speaker at the end rules that out.
  for (const std::uint8_t scan : {scan::kUp, scan::AltLetter('Q'), scan::kF10}) {
    vp.PushExtended(scan);
    vp.PushPause(1);
  }
  vp.PushCheck([&] {
    EXPECT_EQ(vp.Text(44, 6, 17), "Fenmother's Bower");
    EXPECT_EQ(vp.Text(26, 7, 1), "2");
  });
  vp.PushKey(key::kEsc);
  EXPECT_EQ(RunMainScreen(), 0);
  EXPECT_EQ(vp.keyboard.Remaining(), 0u);
  EXPECT_TRUE(vp.speaker.tones.empty());
}

TEST_F(MainMenu, EscSavesFadesOutAndRestoresThePalette) {
  MapperSettings.Skill = "4";
  const std::uint64_t dacWritesBefore = vp.display.dac.writes;
  EXPECT_EQ(RunKeys(""), 0);
  const auto& frames = vp.retrace.frames;
  ASSERT_EQ(frames.size(), 61u) << "60 steps: 61 passes";
  Dac normal;
  LoadDefaultPalette(normal);
  EXPECT_EQ(frames.front().dac, normal.entries);
  // A frame is recorded before its pass writes the palette, so frame 0 is still normal and frame
  // 31 shows what pass 30 wrote: 63 * 30 / 60, which is 31 in whole numbers.
  EXPECT_EQ(frames[31].dac[63 * 3], 63 * 30 / 60) << "white half way down";
  // The last pass wrote black; the palette is written back after the clear.
  EXPECT_EQ(vp.display.dac.entries, normal.entries);
  // The palette ends as it began, so the entries alone could not tell a restored palette from one
  // never touched; the write count can.
  EXPECT_GT(vp.display.dac.writes, dacWritesBefore);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(vp.Row(row), std::string(80, ' '));
  EXPECT_EQ(vp.Attribute(1, 1), 0x07);
  EXPECT_TRUE(vp.display.cursor.Visible());
  const std::string stored = ReadFile("MAPPER/daverave.ini");
  ASSERT_EQ(stored.size(), 430u);
  // The skill is stored as a length byte followed by its characters.
  EXPECT_EQ(stored[319], 1);
  EXPECT_EQ(stored[320], '4');
  std::string current;
  vp.files().GetCurrentDirectory(0, current);
  EXPECT_EQ(current, "MAPPER");
}

}  // namespace
}  // namespace gk
