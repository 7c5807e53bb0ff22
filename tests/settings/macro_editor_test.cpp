// The macro editor: its screen, and macros read from and written to GORVASH.CFG.
#include <gtest/gtest.h>

#include "platform/keyboard.h"
#include "settings/macro_editor.h"
#include "tests/support/mapper_fixture.h"

namespace gk {
namespace {

// Relative to the host directory of drive C, hence the forward slash; the editor itself sees this
// file under a DOS path.
constexpr const char* kConfig = "GAME/GORVASH.CFG";

// Input is queued before the editor starts. A check pushed between two keys runs when the editor
// has used up the keys before it, so it sees the screen as it is at that point, and the queue must
// end with a key that leaves the editor.
class Macros : public testing::MainScreenTest {
 protected:
  // Empty when the editor returns normally; a value would mean that the program was stopped with
  // an exit code.
  std::optional<int> RunEditor() {
    return machine.Run([](Platform& platform) { EditMacros(platform); });
  }
  void ExpectLayout() {
    EXPECT_EQ(machine.Text(24, 1, 32), "Macro Editor for Gorvash Kelbrun");
    EXPECT_EQ(machine.Text(23, 25, 34), "Change <0-9>          Cancel <Esc>");
    // In code page 437, 201 is the upper left and 188 the lower right corner of a double frame, so
    // these two cells fix the frame to columns 19 to 62 and rows 4 to 15.
    EXPECT_EQ(machine.Char(19, 4), 201);
    EXPECT_EQ(machine.Char(62, 15), 188);
    ExpectText(32, 17, "Change Macro < >", 0x0F);
    // The prompt starts at column 32 and its "<" is the 14th character, at column 45, so 46 is the
    // blank between the brackets where the digit is expected.
    EXPECT_EQ(machine.display.cursor.column, 46);
    EXPECT_EQ(machine.display.cursor.row, 17);
    EXPECT_TRUE(machine.display.cursor.Visible());
  }
};

// Compares the whole screen, characters first and then colours. Macro 7 has a label but no text,
// which differs from macro 2, whose line exists with empty quotes.
TEST_F(Macros, ShowsTheTenMacroLines) {
  machine.PushCheck([&] {
    // <7> has no line in the file.
    EXPECT_SCREEN(machine.display, R"(
 1|                       Macro Editor for Gorvash Kelbrun
 2|
 3|
 4|                  ╔══════════════════════════════════════════╗
 5|                  ║ <0> "Hello"                              ║
 6|                  ║ <1> "Run!"                               ║
 7|                  ║ <2> ""                                   ║
 8|                  ║ <3> "Meet at the docks"                  ║
 9|                  ║ <4> "4"                                  ║
10|                  ║ <5> "5"                                  ║
11|                  ║ <6> "6"                                  ║
12|                  ║ <7>                                      ║
13|                  ║ <8> "8"                                  ║
14|                  ║ <9> "9"                                  ║
15|                  ╚══════════════════════════════════════════╝
16|
17|                               Change Macro < >
18|
19|
20|
21|
22|
23|
24|
25|                      Change <0-9>          Cancel <Esc>
)",
                  R"(
 1|tttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttt
 2|
 3|
 4|                  pppppppppppppppppppppppppppppppppppppppppppp
 5|                  plllllllllllllpppppppppppppppppppppppppppppp
 6|                  pllllllllllllppppppppppppppppppppppppppppppp
 7|                  pllllllllppppppppppppppppppppppppppppppppppp
 8|                  plllllllllllllllllllllllllpppppppppppppppppp
 9|                  plllllllllpppppppppppppppppppppppppppppppppp
10|                  plllllllllpppppppppppppppppppppppppppppppppp
11|                  plllllllllpppppppppppppppppppppppppppppppppp
12|                  pllllllppppppppppppppppppppppppppppppppppppp
13|                  plllllllllpppppppppppppppppppppppppppppppppp
14|                  plllllllllpppppppppppppppppppppppppppppppppp
15|                  pppppppppppppppppppppppppppppppppppppppppppp
16|
17|                              vvvvvvvvvvvvvvvvvv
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
    EXPECT_EQ(machine.display.cursor.column, 46);
    EXPECT_EQ(machine.display.cursor.row, 17);
    EXPECT_TRUE(machine.display.cursor.Visible());
  });
  machine.PushKey(key::kEsc);
  RunEditor();
}

// Checks that the longest text the input field takes still fits both the frame on the screen and
// the line in the file.
TEST_F(Macros, LongestTextMakesTheLongestLines) {
  const std::string text = "Gather at the tollgate, then run!!";  // 34 characters
  ASSERT_EQ(text.size(), 34u);
  machine.PushText("5");
  machine.PushCheck([&] {
    // The field covers columns 22 to 56: 34 for the text and one more, presumably where the cursor
    // stands after the last character.
    ExpectText(22, 20, std::string(35, ' '), 0x1F);  // the field and the cell behind it
    EXPECT_EQ(machine.Char(21, 19), 201);
  });
  machine.PushText(text + "x\r");  // the 35th character is not taken
  machine.PushCheck([&] {
    const std::string display = "<5> \"" + text + "\"";
    ASSERT_EQ(display.size(), 40u) << "the most a display line holds";
    // Five characters of label and opening quote, 34 of text and the closing quote make 40. With a
    // blank on each side they fill columns 20 to 61, right up to the frame at 62.
    ExpectText(20, 10, " " + display + " ", 0x1A);
    EXPECT_EQ(machine.Char(62, 10), 186) << "the frame stays whole";
  });
  machine.PushKey(key::kEsc);
  RunEditor();
  const std::string line = "GorvashMacro#5 = \"" + text + "\"";
  EXPECT_EQ(line.size(), 53u);
  EXPECT_TRUE(HasLine(kConfig, line));
}

// Enter in the empty field is a valid answer that clears the macro; it does not cancel the change.
// The line count stays at 14, so the line was replaced and neither removed nor added.
TEST_F(Macros, EmptyTextWritesEmptyQuotes) {
  machine.PushText("0\r\x1b");
  RunEditor();
  EXPECT_TRUE(HasLine(kConfig, "GorvashMacro#0 = \"\""));
  EXPECT_FALSE(HasLine(kConfig, "GorvashMacro#0 = \"Hello\""));
  EXPECT_EQ(Lines(kConfig).size(), 14u);
}

// The editor replaces existing lines but does not append one, so a text typed for macro 7 is lost
// and the file stays the same byte for byte.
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
    // An extended key arrives as a zero followed by its scan code. If the editor took the second
    // byte for a typed character, it would open the input field for macro 0.
    machine.PushExtended(scan::AltLetter('B'));  // its scan code is the digit 0
    // Column 21, row 19 holds the corner of the input box while a macro is being changed, so any
    // other character there means that no box was opened.
    machine.PushCheck([&] { EXPECT_NE(machine.Char(21, 19), 201) << "no macro picked"; });
    machine.PushKey(leave);
    EXPECT_EQ(RunEditor(), std::nullopt);
    // Nothing is left in the queue, so the editor consumed the keys before it and left at the
    // intended one, not earlier.
    EXPECT_EQ(machine.keyboard.Remaining(), 0u);
  }
  EXPECT_TRUE(HasLine(kConfig, "GorvashMacro#0 = \"Hello\""));
}

// Enter has two meanings here: the first two store the text in the input field, the third is
// pressed at the prompt and leaves the editor.
TEST_F(Macros, DigitThenReplacementThenAnotherDigit) {
  machine.PushText("1Go\r3Stop\r\r");
  RunEditor();
  EXPECT_TRUE(HasLine(kConfig, "GorvashMacro#1 = \"Go\""));
  EXPECT_TRUE(HasLine(kConfig, "GorvashMacro#3 = \"Stop\""));
}

// Runs the editor from the main screen's menu. The Enter that leaves the editor must not end the
// main screen as well; its "Name:" label has to be back before Esc ends the program with code 0.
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
