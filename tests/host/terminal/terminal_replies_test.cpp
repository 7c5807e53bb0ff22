/*
 * Feeds terminal input to TerminalReplies and checks that the terminal's answers are told apart
 * from typed keys. Bytes go in through Add; recognised answers end up in public fields, and
 * TakeInput returns the rest for the keyboard. The constructor's flag says whether a cursor
 * position is expected, because the same bytes can also be a key. TakeInput's argument decides
 * whether an unfinished sequence is released or held back for more bytes.
 */
#include "platform/host/terminal/terminal_replies.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

namespace gk {
namespace {

// One row of the table: what is received and what must come of it. The name becomes part of the
// test's name, so it must be unique and made of letters, digits and underscores.
struct ReplyCase {
  const char* name;
  bool cursorExpected;
  std::string received;
  std::string typed;  // what the keyboard gets
  bool deviceAttributes;
  bool paletteColour;
  std::optional<std::pair<int, int>> cursor;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of ReplyCase;
// failures then print the name instead of raw bytes.
void PrintTo(const ReplyCase& c, std::ostream* os) {
  *os << c.name;
}

class ReplyTable : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(ReplyTable, SeparatesAnswersFromTypedKeys) {
  const ReplyCase& c = GetParam();
  TerminalReplies replies(c.cursorExpected);
  // Byte by byte: answers split over reads are still recognised.
  for (char byte : c.received) replies.Add(std::string_view(&byte, 1));
  // True releases unfinished input too; the lone_escape case needs that, as a single Esc could
  // still begin a sequence.
  EXPECT_EQ(replies.TakeInput(true), c.typed);
  EXPECT_EQ(replies.deviceAttributes, c.deviceAttributes);
  EXPECT_EQ(replies.paletteColour, c.paletteColour);
  EXPECT_EQ(replies.cursorPosition, c.cursor);
}

// In keys_around_answers, the Up key's sequence stays between a and b while the device attributes
// answer is cut out. The same kind of bytes, ending in R, are an answer in cursor_position but a
// key in shift_f3_when_no_position_is_asked.
INSTANTIATE_TEST_SUITE_P(
    Answers, ReplyTable,
    ::testing::Values(
        ReplyCase{"device_attributes", false, "\x1b[?62;4;22c", "", true, false, {}},
        ReplyCase{"palette_colour_ended_by_st",
                  false,
                  "\x1b]4;0;rgb:0000/0000/0000\x1b\\\x1b[?1;2c",
                  "",
                  true,
                  true,
                  {}},
        ReplyCase{"palette_colour_ended_by_bel",
                  false,
                  "\x1b]4;0;rgb:00/00/00\x07\x1b[?6c",
                  "",
                  true,
                  true,
                  {}},
        ReplyCase{
            "keys_around_answers", false, "a\x1b[A\x1b[?1;2cb\r", "a\x1b[Ab\r", true, false, {}},
        ReplyCase{"cursor_position", true, "x\x1b[12;34Ry", "xy", false, false, std::pair{12, 34}},
        // xterm's Shift-F3 looks like a cursor position of row 1.
        ReplyCase{"shift_f3_when_no_position_is_asked",
                  false,
                  "\x1b[1;2R",
                  "\x1b[1;2R",
                  false,
                  false,
                  {}},
        ReplyCase{
            "other_osc_is_typed_input", false, "\x1b]12;?\x07", "\x1b]12;?\x07", false, false, {}},
        ReplyCase{"lone_escape", false, "\x1b", "\x1b", false, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TerminalReplies, HoldsBackAnUnfinishedSequenceUntilAllIsAsked) {
  TerminalReplies replies(true);
  replies.Add("k\x1b[12;");
  // The k is complete and comes out at once; the rest may still become a cursor position, so it
  // waits.
  EXPECT_EQ(replies.TakeInput(false), "k");
  replies.Add("3");
  // Without its final R the sequence is no answer, so all of it goes to the keyboard, joined from
  // both Add calls.
  EXPECT_EQ(replies.TakeInput(true), "\x1b[12;3");
  EXPECT_FALSE(replies.cursorPosition.has_value());
}

// The probe's answers for the modes the Mapper changes and for the
// terminal's name, taken out of the input around them, also split across
// reads.
TEST(ProbeAnswers, ModesBackgroundAndVersionAreTakenOut) {
  const std::string answers =
      "a\x1b[?1036;2$y\x1b[?1039;1$yb\x1b]11;rgb:ffff/ffff/dddd\x1b\\"
      "\x1bP>|XTerm(390)\x1b\\c\x1b[?1049;1$y";
  // Splits 0 and size pass the text whole beside an empty piece; 5 cuts inside the first mode
  // answer and 30 inside the background colour.
  for (std::size_t split : {std::size_t{0}, std::size_t{5}, std::size_t{30}, answers.size()}) {
    TerminalReplies replies(false);
    replies.Add(answers.substr(0, split));
    replies.Add(answers.substr(split));
    EXPECT_EQ(replies.TakeInput(true), "abc") << split;
    // The fields keep the number after the semicolon: 2 means the mode is reset, 1 that it is set.
    EXPECT_EQ(replies.metaSendsEscape, 2) << split;
    EXPECT_EQ(replies.altSendsEscape, 1) << split;
    EXPECT_EQ(replies.background, "rgb:ffff/ffff/dddd") << split;
    EXPECT_EQ(replies.version, "XTerm(390)") << split;
  }
  TerminalReplies bel(false);
  bel.Add("\x1b]11;rgb:0000/0000/0000\x07");
  EXPECT_EQ(bel.background, "rgb:0000/0000/0000");
  EXPECT_EQ(bel.TakeInput(true), "");
}

}  // namespace
}  // namespace gk
