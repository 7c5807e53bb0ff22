/*
 * Drives the macro editor on a virtual machine: a test queues keys and screen checks, runs the
 * editor, then looks at GORVASH.CFG. A queued check runs when the keyboard script reaches it, so
 * its place among the keys decides which screen it sees. The whole script must be queued before
 * the run and must end with the key that leaves the editor or the menu.
 */
#include <gtest/gtest.h>

#include "settings/macro_editor.h"
#include "tests/main_screen/mapper_fixture.h"
#include "textui/keys.h"

namespace gk {
namespace {

constexpr const char* kConfig = "GAME/GORVASH.CFG";

class Macros : public MapperFixture {
 protected:
  std::optional<int> RunEditor() {
    return vp.Run([](Platform& platform) { EditMacros(platform); });
  }
  // The ten macro lines fill rows 5 to 14 inside a double frame, with characters 201 and 188 as
  // two of its corners. The question starts at column 32, which puts its "<" at 45 and the cursor
  // on the blank at 46.
  void ExpectLayout() {
    EXPECT_EQ(vp.Text(24, 1, 32), "Macro Editor for Gorvash Kelbrun");
    EXPECT_EQ(vp.Text(23, 25, 34), "Change <0-9>          Cancel <Esc>");
    EXPECT_EQ(vp.Char(19, 4), 201);
    EXPECT_EQ(vp.Char(62, 15), 188);
    ExpectText(32, 17, "Change Macro < >", 0x0F);
    EXPECT_EQ(vp.display.cursor.column, 46);
    EXPECT_EQ(vp.display.cursor.row, 17);
    EXPECT_TRUE(vp.display.cursor.Visible());
  }
};

TEST_F(Macros, ShowsTheTenMacroLines) {
  vp.PushCheck([&] {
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
      // The first cell behind the line's trailing blank must have the panel colour again: <0>
      // "Hello" has 11 characters from column 21, the blank is at 32 and this cell at 33.
      EXPECT_EQ(vp.Attribute(21 + static_cast<int>(std::string(r.line).size()) + 1, r.row), 0x1F);
    }
  });
  vp.PushKey(key::kEsc);
  RunEditor();
}

TEST_F(Macros, LongestTextMakesTheLongestLines) {
  const std::string text = "Gather at the tollgate, then run!!";  // 34 characters
  ASSERT_EQ(text.size(), 34u);
  vp.PushText("5");
  vp.PushCheck([&] {
    ExpectText(22, 20, std::string(35, ' '), 0x1F);  // the field and the cell behind it
    EXPECT_EQ(vp.Char(21, 19), 201);
  });
  vp.PushText(text + "x\r");  // the 35th character is not taken
  vp.PushCheck([&] {
    const std::string display = "<5> \"" + text + "\"";
    ASSERT_EQ(display.size(), 40u) << "the most a display line holds";
    // With a blank on each side the 40 characters fill columns 20 to 61, right up to the frame at
    // 62.
    ExpectText(20, 10, " " + display + " ", 0x1A);
    EXPECT_EQ(vp.Char(62, 10), 186) << "the frame stays whole";
  });
  vp.PushKey(key::kEsc);
  RunEditor();
  const std::string line = "GorvashMacro#5 = \"" + text + "\"";
  EXPECT_EQ(line.size(), 53u);
  EXPECT_TRUE(HasLine(kConfig, line));
}

TEST_F(Macros, EmptyTextWritesEmptyQuotes) {
  vp.PushText("0\r\x1b");
  RunEditor();
  EXPECT_TRUE(HasLine(kConfig, "GorvashMacro#0 = \"\""));
  EXPECT_FALSE(HasLine(kConfig, "GorvashMacro#0 = \"Hello\""));
  EXPECT_EQ(Lines(kConfig).size(), 14u);
}

TEST_F(Macros, MissingMacroLineStaysMissing) {
  const std::string before = ReadFile(kConfig);
  vp.PushText("7Hi\r");
  vp.PushCheck([&] { ExpectText(21, 12, "<7> ", 0x1A); });
  vp.PushKey(key::kEsc);
  RunEditor();
  EXPECT_EQ(ReadFile(kConfig), before);
}

TEST_F(Macros, EnterAndEscLeaveOtherKeysRedraw) {
  for (const std::uint8_t leave : {key::kEsc, key::kEnter}) {
    vp.PushText("a");
    vp.PushCheck([&] { ExpectLayout(); });
    // An extended key is a zero followed by its scan code. Both must be taken as one key, or the
    // second would open the field for macro 0.
    vp.PushExtended(scan::AltLetter('B'));  // its scan code is the digit 0
    vp.PushCheck([&] { EXPECT_NE(vp.Char(21, 19), 201) << "no macro picked"; });
    vp.PushKey(leave);
    EXPECT_EQ(RunEditor(), std::nullopt);
    EXPECT_EQ(vp.keyboard.Remaining(), 0u);
  }
  EXPECT_TRUE(HasLine(kConfig, "GorvashMacro#0 = \"Hello\""));
}

TEST_F(Macros, DigitThenReplacementThenAnotherDigit) {
  // The first two Enters end the texts; the third answers the digit question and so leaves the
  // editor.
  vp.PushText("1Go\r3Stop\r\r");
  RunEditor();
  EXPECT_TRUE(HasLine(kConfig, "GorvashMacro#1 = \"Go\""));
  EXPECT_TRUE(HasLine(kConfig, "GorvashMacro#3 = \"Stop\""));
}

TEST_F(Macros, MenuKeyOpensTheEditorAndRedrawsTheMainScreen) {
  Type("O");
  vp.PushCheck([&] { ExpectLayout(); });
  vp.PushKey(key::kEnter);
  vp.PushPause(1);
  vp.PushCheck([&] { EXPECT_EQ(vp.Text(19, 5, 5), "Name:"); });
  vp.PushKey(key::kEsc);
  EXPECT_EQ(RunMainScreen(), 0);
}

}  // namespace
}  // namespace gk
