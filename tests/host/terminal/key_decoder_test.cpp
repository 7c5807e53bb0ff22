/*
 * Feeds raw terminal bytes to the key decoder and checks the DOS codes that come out. Push takes
 * the bytes, Decode turns them into queued codes, and HasCode and TakeCode empty the queue. The
 * time is passed to Decode, so the tests can move past the Esc wait without sleeping. Tables cover
 * characters, extended keys and keys that must give nothing; the tests after them cover a lone Esc
 * and a paste longer than the queue.
 */
#include "platform/host/terminal/key_decoder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gk {
namespace {

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using Codes = std::vector<int>;

// Everything the decoder queues for the bytes, once a lone Esc has waited.
Codes Decode(const char* term, std::string_view bytes) {
  // A new decoder for each case, so that no bytes or pending Esc carry over from the one before.
  KeyDecoder decoder(term);
  decoder.Push(bytes);
  const auto now = std::chrono::steady_clock::now();
  decoder.Decode(now);
  // One second is well past the Esc deadline, so an Esc still waiting becomes code 27 here.
  // Without this second call the "escape" case would give no code at all.
  decoder.Decode(now + std::chrono::seconds(1));
  Codes codes;
  while (decoder.HasCode()) codes.push_back(decoder.TakeCode());
  return codes;
}

// One row of the tables. The name becomes part of the test's name, so it must be unique within its
// suite and hold only letters, digits and underscores. The bytes are a std::string and not a char
// pointer because the Ctrl-Space case contains a zero byte.
struct KeyCase {
  const char* name;
  const char* term;
  std::string bytes;
  Codes codes;
};

// GoogleTest finds this through the namespace of KeyCase and uses it to print the parameter, so a
// case is shown by its name and not by its raw escape bytes.
void PrintTo(const KeyCase& c, std::ostream* os) {
  *os << c.name;
}

class KeyTable : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyTable, ArrivesAsTheDosKey) {
  // The match covers order and length, so a stray code before or after the expected ones fails
  // too.
  EXPECT_THAT(Decode(GetParam().term, GetParam().bytes), ElementsAreArray(GetParam().codes));
}

// The same key can send different bytes on each terminal: F1 is ESC O P for xterm but ESC [ [ A on
// the Linux console, and so the terminal's name goes to the decoder.
constexpr const char* kXterm = "xterm-256color";
constexpr const char* kTmux = "tmux-256color";
constexpr const char* kLinux = "linux";

// Keys that give one code. Backspace arrives as 0x7F or 0x08 depending on the terminal, and both
// must become 8. Enter (13) and Ctrl-J (10) stay different. Control keys such as Ctrl-C and Ctrl-S
// come through as plain codes, with no special effect. Characters beyond ASCII are converted to
// the code page, so é gives 130. Two Esc bytes must give two Esc keys and not one key with Alt.
INSTANTIATE_TEST_SUITE_P(
    Characters, KeyTable,
    ::testing::Values(
        KeyCase{"letter", kXterm, "a", {'a'}}, KeyCase{"capital", kXterm, "Q", {'Q'}},
        KeyCase{"enter", kXterm, "\r", {13}}, KeyCase{"tab", kXterm, "\t", {9}},
        KeyCase{"backspace_del", kXterm, "\x7f", {8}}, KeyCase{"backspace_bs", kXterm, "\x08", {8}},
        KeyCase{"escape", kXterm, "\x1b", {27}},
        KeyCase{"escape_twice", kXterm, "\x1b\x1b", {27, 27}},
        KeyCase{"ctrl_a", kXterm, "\x01", {1}}, KeyCase{"ctrl_c", kXterm, "\x03", {3}},
        KeyCase{"ctrl_d", kXterm, "\x04", {4}}, KeyCase{"ctrl_f", kXterm, "\x06", {6}},
        KeyCase{"ctrl_q", kXterm, "\x11", {17}}, KeyCase{"ctrl_s", kXterm, "\x13", {19}},
        KeyCase{"ctrl_z", kXterm, "\x1a", {26}}, KeyCase{"ctrl_j", kXterm, "\n", {10}},
        KeyCase{"ctrl_backslash", kXterm, "\x1c", {28}},
        KeyCase{"e_acute", kXterm, "\xc3\xa9", {130}},
        KeyCase{"box_drawing", kXterm, "\xe2\x94\x80", {196}},
        KeyCase{"keypad_digit", kXterm, "7", {'7'}},
        KeyCase{"several", kXterm, "ab\r", {'a', 'b', 13}}),
    [](const auto& info) { return std::string(info.param.name); });

// Most keys here give 0 and then a second code. The number after the semicolon is 1 plus 1 for
// Shift, 2 for Alt and 4 for Ctrl, so ESC [ 21 ; 5 ~ is Ctrl-F10. F1 to F10 take ten codes in a
// row for each modifier: from 0x3B plain, 0x54 with Shift, 0x5E with Ctrl and 0x68 with Alt, which
// makes Ctrl-F10 0x5E + 9 = 0x67. F11 and F12 lie apart at 0x85 and 0x86. Keypad keys in
// application mode give their single character instead.
INSTANTIATE_TEST_SUITE_P(
    Extended, KeyTable,
    ::testing::Values(
        KeyCase{"f1_ss3", kXterm, "\x1bOP", {0, 0x3B}},
        KeyCase{"f5", kXterm, "\x1b[15~", {0, 0x3F}}, KeyCase{"f10", kXterm, "\x1b[21~", {0, 0x44}},
        KeyCase{"f11", kXterm, "\x1b[23~", {0, 0x85}},
        KeyCase{"f12", kXterm, "\x1b[24~", {0, 0x86}},
        KeyCase{"shift_f1", kXterm, "\x1b[1;2P", {0, 0x54}},
        KeyCase{"shift_f10", kXterm, "\x1b[21;2~", {0, 0x5D}},
        KeyCase{"ctrl_f1", kXterm, "\x1b[1;5P", {0, 0x5E}},
        KeyCase{"ctrl_f10", kXterm, "\x1b[21;5~", {0, 0x67}},
        KeyCase{"alt_f1", kXterm, "\x1b[1;3P", {0, 0x68}},
        KeyCase{"alt_f10", kXterm, "\x1b[21;3~", {0, 0x71}},
        KeyCase{"tmux_shift_f3", kTmux, "\x1b[1;2R", {0, 0x56}},
        KeyCase{"linux_f1", kLinux, "\x1b[[A", {0, 0x3B}},
        KeyCase{"alt_a",
                kXterm,
                "\x1b"
                "a",
                {0, 0x1E}},
        KeyCase{"alt_i", kXterm, "\x1bi", {0, 0x17}}, KeyCase{"alt_m", kXterm, "\x1bm", {0, 0x32}},
        KeyCase{"alt_q", kXterm, "\x1bq", {0, 0x10}},
        KeyCase{"alt_shift_z", kXterm, "\x1bZ", {0, 0x2C}},
        KeyCase{"up", kXterm, "\x1b[A", {0, 0x48}},
        KeyCase{"up_application", kXterm, "\x1bOA", {0, 0x48}},
        KeyCase{"down", kXterm, "\x1b[B", {0, 0x50}}, KeyCase{"left", kXterm, "\x1b[D", {0, 0x4B}},
        KeyCase{"right", kXterm, "\x1b[C", {0, 0x4D}},
        KeyCase{"shift_up", kXterm, "\x1b[1;2A", {0, 0x48}},
        KeyCase{"home", kXterm, "\x1b[H", {0, 0x47}},
        KeyCase{"home_vt", kTmux, "\x1b[1~", {0, 0x47}},
        KeyCase{"end", kXterm, "\x1b[F", {0, 0x4F}}, KeyCase{"end_vt", kTmux, "\x1b[4~", {0, 0x4F}},
        KeyCase{"page_up", kXterm, "\x1b[5~", {0, 0x49}},
        KeyCase{"page_down", kXterm, "\x1b[6~", {0, 0x51}},
        KeyCase{"insert", kXterm, "\x1b[2~", {0, 0x52}},
        KeyCase{"delete", kXterm, "\x1b[3~", {0, 0x53}},
        KeyCase{"shift_tab", kXterm, "\x1b[Z", {0, 0x0F}},
        KeyCase{"ctrl_left", kXterm, "\x1b[1;5D", {0, 0x73}},
        KeyCase{"ctrl_right", kXterm, "\x1b[1;5C", {0, 0x74}},
        KeyCase{"ctrl_home", kXterm, "\x1b[1;5H", {0, 0x77}},
        KeyCase{"ctrl_end", kXterm, "\x1b[1;5F", {0, 0x75}},
        KeyCase{"keypad_5", kXterm, "\x1b[E", {0, 0x4C}},
        KeyCase{"keypad_5_linux", kLinux, "\x1b[G", {0, 0x4C}},
        KeyCase{"keypad_application_digit", kXterm, "\x1bOq", {'1'}},
        KeyCase{"keypad_application_plus", kXterm, "\x1bOk", {'+'}},
        KeyCase{"keypad_application_enter", kXterm, "\x1bOM", {13}}),
    [](const auto& info) { return std::string(info.param.name); });

// Keys without a DOS code leave nothing, and do not disturb the next key.
INSTANTIATE_TEST_SUITE_P(Dropped, KeyTable,
                         ::testing::Values(KeyCase{"euro_sign",
                                                   kXterm,
                                                   "\xe2\x82\xac"
                                                   "a",
                                                   {'a'}},
                                           KeyCase{"c1_character",
                                                   kXterm,
                                                   "\xc2\x85"
                                                   "a",
                                                   {'a'}},
                                           KeyCase{
                                               "ctrl_space", kXterm, std::string("\0a", 2), {'a'}},
                                           KeyCase{"alt_digit",
                                                   kXterm,
                                                   "\x1b"
                                                   "1a",
                                                   {'a'}},
                                           KeyCase{"ctrl_up",
                                                   kXterm,
                                                   "\x1b[1;5A"
                                                   "a",
                                                   {'a'}},
                                           KeyCase{"alt_left",
                                                   kXterm,
                                                   "\x1b[1;3D"
                                                   "a",
                                                   {'a'}},
                                           KeyCase{"shift_f11",
                                                   kXterm,
                                                   "\x1b[23;2~"
                                                   "a",
                                                   {'a'}},
                                           KeyCase{"unknown_csi",
                                                   kXterm,
                                                   "\x1b[99z"
                                                   "a",
                                                   {'a'}},
                                           KeyCase{"focus_report",
                                                   kXterm,
                                                   "\x1b[I"
                                                   "a",
                                                   {'a'}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A lone Esc might begin a sequence: it waits briefly, so that the rest of
// a sequence that arrives in pieces still makes one key.
TEST(KeyDecoderEscape, WaitsBrieflyForTheRestOfASequence) {
  KeyDecoder decoder(kXterm);
  const auto start = std::chrono::steady_clock::now();
  decoder.Push("\x1b");
  // False means that no key came out: the Esc is held back, and the deadline tells the caller when
  // to try again.
  EXPECT_FALSE(decoder.Decode(start));
  ASSERT_TRUE(decoder.EscapeDeadline().has_value());
  // The wait delays every real press of Esc, so it has to stay short enough not to be noticed.
  EXPECT_LE(*decoder.EscapeDeadline() - start, std::chrono::milliseconds(50));

  decoder.Push("[A");
  // After 5 ms the Esc is still waiting, so it joins the new bytes to form ESC [ A, the Up key.
  EXPECT_TRUE(decoder.Decode(start + std::chrono::milliseconds(5)));
  // A deadline left in place would call the caller back for an Esc that has already been used.
  EXPECT_FALSE(decoder.EscapeDeadline().has_value());
  Codes codes;
  while (decoder.HasCode()) codes.push_back(decoder.TakeCode());
  EXPECT_THAT(codes, ElementsAreArray({0, 0x48}));
}

TEST(KeyDecoderEscape, BecomesTheEscKeyAfterThePause) {
  KeyDecoder decoder(kXterm);
  const auto start = std::chrono::steady_clock::now();
  decoder.Push("\x1b");
  // Starts the wait at a known time, from which the next two calls are measured.
  decoder.Decode(start);
  EXPECT_FALSE(decoder.Decode(start + std::chrono::milliseconds(10)));
  // The deadline itself already counts as passed. A caller that sleeps exactly until then gets its
  // key at once and need not go round again.
  EXPECT_TRUE(decoder.Decode(*decoder.EscapeDeadline()));
  ASSERT_TRUE(decoder.HasCode());
  EXPECT_EQ(decoder.TakeCode(), 27);
  EXPECT_FALSE(decoder.HasCode());
}

// The queue holds a few keys; the rest of a long paste waits undecoded and
// comes in order as the program reads.
TEST(KeyDecoderQueue, KeepsEveryKeyOfALongPasteInOrder) {
  KeyDecoder decoder(kXterm);
  std::string pasted;
  // The repeating alphabet makes a lost, doubled or swapped key show up in the comparison.
  for (int i = 0; i < 200; ++i) pasted.push_back(static_cast<char>('a' + i % 26));
  // The bytes must fit before they are pushed; Room() tells how many the decoder can still take.
  ASSERT_GE(decoder.Room(), pasted.size());
  decoder.Push(pasted);
  std::string read;
  const auto now = std::chrono::steady_clock::now();
  // Decode stops when the queue is full, so decoding and reading have to take turns. The loop ends
  // only when Decode brings nothing new and the queue is empty. The time can stand still because a
  // paste of letters has no Esc to wait for.
  while (decoder.Decode(now) || decoder.HasCode()) {
    while (decoder.HasCode()) read.push_back(static_cast<char>(decoder.TakeCode()));
  }
  EXPECT_EQ(read, pasted);
}

}  // namespace
}  // namespace gk
