#include <gtest/gtest.h>

#include "settings/macro_editor.h"
#include "tests/support/mapper_fixture.h"
#include "textui/keys.h"

namespace gk {
namespace {

constexpr const char* kConfig = "GAME/GORVASH.CFG";

class Macros : public testing::MainScreenTest {
 protected:
  std::optional<int> RunEditor() {
    return machine.Run([](Platform& platform) { EditMacros(platform); });
  }
  void ExpectLayout() {
    EXPECT_EQ(machine.Text(24, 1, 32), "Macro Editor for Gorvash Kelbrun");
    EXPECT_EQ(machine.Text(23, 25, 34), "Change <0-9>          Cancel <Esc>");
    EXPECT_EQ(machine.Char(19, 4), 201);
    EXPECT_EQ(machine.Char(62, 15), 188);
    ExpectText(32, 17, "Change Macro < >", 0x0F);
    EXPECT_EQ(machine.display.cursor.column, 46);
    EXPECT_EQ(machine.display.cursor.row, 17);
    EXPECT_TRUE(machine.display.cursor.Visible());
  }
};

TEST_F(Macros, ShowsTheTenMacroLines) {
  machine.PushCheck([&] {
    ExpectLayout();
    const struct {
      int row;
      const char* line;
    } rows[] = {{5, "<0> \"Hello\""}, {6, "<1> \"Run!\""},
                {7, "<2> \"\""},      {8, "<3> \"Meet at the docks\""},
                {12, "<7> "},  // no line in the file
                {14, "<9> \"9\""}};
    for (const auto& r : rows) {
      ExpectText(20, r.row, std::string(" ") + r.line + " ", 0x1A);
      EXPECT_EQ(machine.Attribute(21 + static_cast<int>(std::string(r.line).size()) + 1, r.row),
                0x1F);
    }
  });
  machine.PushKey(key::kEsc);
  RunEditor();
}

TEST_F(Macros, LongestTextMakesTheLongestLines) {
  const std::string text = "Gather at the tollgate, then run!!";  // 34 characters
  ASSERT_EQ(text.size(), 34u);
  machine.PushText("5");
  machine.PushCheck([&] {
    ExpectText(22, 20, std::string(35, ' '), 0x1F);  // the field and the cell behind it
    EXPECT_EQ(machine.Char(21, 19), 201);
  });
  machine.PushText(text + "x\r");  // the 35th character is not taken
  machine.PushCheck([&] {
    const std::string display = "<5> \"" + text + "\"";
    ASSERT_EQ(display.size(), 40u) << "the most a display line holds";
    ExpectText(20, 10, " " + display + " ", 0x1A);
    EXPECT_EQ(machine.Char(62, 10), 186) << "the frame stays whole";
  });
  machine.PushKey(key::kEsc);
  RunEditor();
  const std::string line = "GorvashMacro#5 = \"" + text + "\"";
  EXPECT_EQ(line.size(), 53u);
  EXPECT_TRUE(HasLine(kConfig, line));
}

TEST_F(Macros, EmptyTextWritesEmptyQuotes) {
  machine.PushText("0\r\x1b");
  RunEditor();
  EXPECT_TRUE(HasLine(kConfig, "GorvashMacro#0 = \"\""));
  EXPECT_FALSE(HasLine(kConfig, "GorvashMacro#0 = \"Hello\""));
  EXPECT_EQ(Lines(kConfig).size(), 14u);
}

TEST_F(Macros, MissingMacroLineStaysMissing) {
  const std::string before = ReadFile(kConfig);
  machine.PushText("7Hi\r");
  machine.PushCheck([&] { ExpectText(21, 12, "<7> ", 0x1A); });
  machine.PushKey(key::kEsc);
  RunEditor();
  EXPECT_EQ(ReadFile(kConfig), before);
}

TEST_F(Macros, EnterAndEscLeaveOtherKeysRedraw) {
  for (const std::uint8_t leave : {key::kEsc, key::kEnter}) {
    machine.PushText("a");
    machine.PushCheck([&] { ExpectLayout(); });
    machine.PushExtended(scan::AltLetter('B'));  // its scan code is the digit 0
    machine.PushCheck([&] { EXPECT_NE(machine.Char(21, 19), 201) << "no macro picked"; });
    machine.PushKey(leave);
    EXPECT_EQ(RunEditor(), std::nullopt);
    EXPECT_EQ(machine.keyboard.Remaining(), 0u);
  }
  EXPECT_TRUE(HasLine(kConfig, "GorvashMacro#0 = \"Hello\""));
}

TEST_F(Macros, DigitThenReplacementThenAnotherDigit) {
  machine.PushText("1Go\r3Stop\r\r");
  RunEditor();
  EXPECT_TRUE(HasLine(kConfig, "GorvashMacro#1 = \"Go\""));
  EXPECT_TRUE(HasLine(kConfig, "GorvashMacro#3 = \"Stop\""));
}

TEST_F(Macros, MenuKeyOpensTheEditorAndRedrawsTheMainScreen) {
  Type("O");
  machine.PushCheck([&] { ExpectLayout(); });
  machine.PushKey(key::kEnter);
  machine.PushPause(1);
  machine.PushCheck([&] { EXPECT_EQ(machine.Text(19, 5, 5), "Name:"); });
  machine.PushKey(key::kEsc);
  EXPECT_EQ(RunMainScreen(), 0);
}

}  // namespace
}  // namespace gk
