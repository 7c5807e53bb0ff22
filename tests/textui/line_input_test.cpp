/*
 * Feeds keys to the line and key input routines on a virtual machine and compares the returned
 * text with the screen and cursor they leave. A test queues its keys, pauses and checks before it
 * makes the call under test, because that call takes its input from the queue. Enter must be among
 * them for ReadLine and InputField, since it ends the line. Columns and rows count from 1.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/keyboard.h"
#include "platform/virtual/virtual_platform.h"
#include "textui/line_input.h"
#include "textui/screen.h"

namespace gk {
namespace {

class LineInputTest : public ::testing::Test {
 protected:
  Platform& p() { return vp.platform(); }
  void ExpectCursorAt(int column, int row) {
    EXPECT_EQ(vp.display.cursor.column, column);
    EXPECT_EQ(vp.display.cursor.row, row);
  }
  VirtualPlatform vp;
};

struct Typing {
  const char* name;
  std::string keys;  // scan codes follow a zero byte
  int maxLength;
  std::string line;
};

void PrintTo(const Typing& typing, std::ostream* out) {
  *out << typing.name;
}

class ReadLineKeys : public LineInputTest, public ::testing::WithParamInterface<Typing> {};

TEST_P(ReadLineKeys, GiveTheLine) {
  const Typing& typing = GetParam();
  vp.PushText(typing.keys);
  vp.PushKey(key::kEnter);
  // The old value must vanish even when Enter is the first key, as EnterAtOnceEmpties expects.
  std::string text = "old value";
  p().console.GotoXY(5, 10);
  ReadLine(p(), text, typing.maxLength);
  EXPECT_EQ(text, typing.line);
  EXPECT_EQ(vp.keyboard.Remaining(), 0u) << "Enter ends the input";
  // Reads one cell more than the line, which must be blank: with twelve letters the read covers
  // columns 5 to 17, and column 17 shows no echo of a thirteenth.
  EXPECT_EQ(vp.Text(5, 10, static_cast<int>(typing.line.size()) + 1), typing.line + " ");
  ExpectCursorAt(5 + static_cast<int>(typing.line.size()), 10);
}

using namespace std::string_literals;

// Removed characters come back by position: after abcd and two backspaces, Ctrl-F restores cd and
// Ctrl-D just the c. With x typed over the third place, Ctrl-F adds the d of the fourth and gives
// abxd. Some literals are split because a hex escape swallows the hex digits behind it, as the d
// after \x1b would be. The s suffix keeps zero bytes, at which a plain literal would end.
INSTANTIATE_TEST_SUITE_P(
    Editing, ReadLineKeys,
    ::testing::Values(Typing{"Plain", "e1l1.map", 12, "e1l1.map"},
                      Typing{"EnterAtOnceEmpties", "", 12, ""},
                      Typing{"BeyondMaxLengthIgnored", "abcdefghijklmno", 12, "abcdefghijkl"},
                      Typing{"EscClearsAndEditingGoesOn",
                             "abc\x1b"
                             "d",
                             12, "d"},
                      Typing{"CtrlAClearsLikeEsc",
                             "abc\x01"
                             "d",
                             12, "d"},
                      Typing{"BackspaceRemovesTheLast", "abc\b", 12, "ab"},
                      Typing{"CtrlSRemovesLikeBackspace", "abc\x13", 12, "ab"},
                      Typing{"BackspaceOnEmptyLine", "\b\ba", 12, "a"},
                      Typing{"CtrlFRecallsAllRemoved", "abcd\b\b\x06", 12, "abcd"},
                      Typing{"CtrlDRecallsTheNext", "abcd\b\b\x04", 12, "abc"},
                      Typing{"CtrlFAfterEsc", "abcd\x1b\x06", 12, "abcd"},
                      Typing{"RecallAfterOverwrite", "abcd\b\bx\x06", 12, "abxd"},
                      Typing{"RecallWithNothingRemoved", "ab\x04\x06", 12, "ab"},
                      Typing{"ExtendedKeysHaveNoEffect",
                             "a\0\x48"
                             "b\0\x3b\0\x1e\0\x1c"
                             "c"s,
                             12, "abc"},
                      Typing{"ControlCharactersIgnored",
                             "a\x1a\t\x07\x02"
                             "b"s,
                             12, "ab"},
                      Typing{"CodesAbove127Accepted", "caf\x82\xff", 12, "caf\x82\xff"},
                      Typing{"MaxLengthOne", "xyz", 1, "x"}));

TEST_F(LineInputTest, RemovedCharactersAreErasedOnTheScreen) {
  vp.PushText("abcd\b\b");
  // Runs when the queue reaches it, while ReadLine still waits for Enter. The cells of c and d
  // must be blank by then, the cursor at 5 + 2 = 7.
  vp.PushCheck([&] {
    EXPECT_EQ(vp.Text(5, 10, 5), "ab   ");
    ExpectCursorAt(7, 10);
  });
  vp.PushKey(key::kEnter);
  std::string text;
  p().console.GotoXY(5, 10);
  ReadLine(p(), text, 20);
}

TEST_F(LineInputTest, EchoUsesTheConsoleColour) {
  p().console.SetAttribute(0x1E);
  vp.PushText("ab\r");
  std::string text;
  p().console.GotoXY(5, 10);
  ReadLine(p(), text, 20);
  EXPECT_EQ(vp.Attribute(5, 10), 0x1E);
  EXPECT_EQ(vp.Attribute(6, 10), 0x1E);
}

struct TextMode {
  const char* name;
  VideoMode mode;
};

void PrintTo(const TextMode& mode, std::ostream* out) {
  *out << mode.name;
}

class BottomRow : public LineInputTest, public ::testing::WithParamInterface<TextMode> {};

TEST_P(BottomRow, EnterScrollsAndTheCursorStandsBehindTheTextOnTheRowAbove) {
  vp.video.SetMode(GetParam().mode);
  const int bottom = vp.display.text.rows;
  WriteAt(p(), "first row", 1, 1, 0x07);
  WriteAt(p(), "second row", 1, 2, 0x07);
  p().console.GotoXY(3, bottom);
  vp.PushText("answer\r");
  std::string text;
  ReadLine(p(), text, 20);
  EXPECT_EQ(text, "answer");
  // The scroll lifts the whole screen by one row: the second row becomes the first, the answer
  // stands on row 24 or 49, and the cursor at 3 + 6 = 9 goes with it.
  EXPECT_EQ(vp.Text(1, 1, 10), "second row") << vp.Dump();
  EXPECT_EQ(vp.Text(3, bottom - 1, 6), "answer");
  ExpectCursorAt(9, bottom - 1);
}

INSTANTIATE_TEST_SUITE_P(Modes, BottomRow,
                         ::testing::Values(TextMode{"Rows25", VideoMode::Text80x25},
                                           TextMode{"Rows50", VideoMode::Text80x50}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LineInputTest, InputFieldPaintsTheFieldAndOneCellMoreAndKeepsTheFirstCharacters) {
  WriteAt(p(), std::string(20, '.'), 30, 7, 0x07);
  vp.PushText("abcdefghijklmno\r");
  std::string text = "previous";
  InputField(p(), 36, 7, 0x1F, text, 12);
  EXPECT_EQ(text, "abcdefghijkl");
  for (int column = 30; column <= 50; ++column) {
    // Twelve characters take columns 36 to 47; column 48 is painted too, as the cursor stands
    // there once the field is full.
    const bool inField = column >= 36 && column <= 48;
    EXPECT_EQ(vp.Attribute(column, 7), inField ? 0x1F : 0x07) << "column " << column;
  }
  EXPECT_EQ(vp.display.textAttribute, 0x1F) << "the field's colour stays set";
  ExpectCursorAt(48, 7);
}

TEST_F(LineInputTest, InputFieldDoesNotClearTheFieldCharacters) {
  WriteAt(p(), "XXXXXXXX", 10, 4, 0x07);
  vp.PushText("ab\r");
  std::string text;
  InputField(p(), 10, 4, 0x1F, text, 8);
  EXPECT_EQ(text, "ab");
  EXPECT_EQ(vp.Text(10, 4, 8), "abXXXXXX");
}

TEST_F(LineInputTest, InputFieldFillsABoundedTextCutToItsSize) {
  vp.PushText("ABCDEFGHIJ\r");
  Text<8> name = "before";
  InputField(p(), 10, 4, 0x1F, name, 10);
  EXPECT_EQ(name, "ABCDEFGH");
}

TEST_F(LineInputTest, ReadKeyAtReturnsAnExtendedKeyAsZeroAndLeavesItsScanCode) {
  vp.PushExtended(scan::kUp);
  WriteAt(p(), "5", 40, 8, 0x07);
  const std::string key = ReadKeyAt(p(), 40, 8, 31);
  // Built with a count, since a plain "\0" literal would make an empty string. The caller has to
  // fetch the scan code with a second read.
  EXPECT_EQ(key, std::string(1, '\0'));
  EXPECT_EQ(p().keyboard.ReadKey(), scan::kUp);
}

TEST_F(LineInputTest, ReadKeyAtPaintsTheCellSetsTheColourAndDoesNotEcho) {
  vp.PushText("7");
  WriteAt(p(), "5", 40, 8, 0x07);
  ShowCursor(p(), true);
  EXPECT_EQ(ReadKeyAt(p(), 40, 8, 31), "7");
  EXPECT_EQ(vp.Char(40, 8), '5');
  EXPECT_EQ(vp.Attribute(40, 8), 31);
  EXPECT_EQ(vp.display.textAttribute, 0x1F);
  EXPECT_TRUE(vp.display.cursor.Visible()) << "the cursor's visibility is the caller's";
  ExpectCursorAt(40, 8);
}

TEST_F(LineInputTest, FlushKeyboardDropsOnlyTheKeysAlreadyWaiting) {
  vp.PushText("abc");
  // Of the five queued items the flush takes a, b and c without moving the clock. The ReadKey
  // below then waits out the pause, which brings the clock to 100.
  vp.PushPause(100);
  vp.PushText("d");
  FlushKeyboard(p());
  EXPECT_EQ(vp.keyboard.Remaining(), 2u) << "the pause and the key behind it";
  EXPECT_EQ(p().keyboard.ReadKey(), 'd');
  EXPECT_EQ(vp.clock.Now(), 100u);
}

}  // namespace
}  // namespace gk
