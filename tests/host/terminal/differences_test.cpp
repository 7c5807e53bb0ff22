/*
 * Tests how little the renderer sends when only part of the screen or its colours has changed. A
 * test usually draws, calls Show() once to set the state that later differences start from, then
 * changes something and looks at the bytes of the next Show(). Many also compare the result with a
 * fresh render, so that short output cannot hide a wrong picture. The same is done for a terminal
 * with a changeable palette and for one with 256 colours.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

#include "tests/host/terminal/render_fixture.h"

namespace gk::test {
namespace {

using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::SizeIs;
using ::testing::StartsWith;

// A screen like the main screen: a title bar, a double frame, text.
void DrawSampleScreen(RenderFixture& f) {
  // Columns and rows count from 1. The attribute has the background in its high digit and the
  // foreground in its low one: 0x6E is colour 14 on colour 6.
  f.Write(1, 1, std::string(80, ' '), 0x6E);
  f.Write(30, 1, "GORVASH KELBRUN Mapper", 0x6E);
  f.Write(1, 3, "\xC9" + std::string(78, '\xCD') + "\xBB", 0x1F);
  for (int row = 4; row < 24; ++row) {
    f.Put(1, row, 0xBA, 0x1F);
    f.Write(2, row, std::string(78, '\xB0'), 0x17);
    f.Put(80, row, 0xBA, 0x1F);
  }
  f.Write(1, 24, "\xC8" + std::string(78, '\xCD') + "\xBC", 0x1F);
  f.Write(3, 25, "Press F1 for help", 0x4F);
}

using Differences = RenderFixture;

TEST_F(Differences, OneCellChangeIsASmallDifference) {
  DrawSampleScreen(*this);
  // Bit 5 of the start line turns a VGA cursor off. The patterns below match the whole output, so
  // cursor bytes after the character would break them.
  display_.cursor.startLine = 0x20;
  Show();
  Put(40, 12, 'X', 0x17);
  // The colour sequence is optional because the colours left in force by the first render are not
  // fixed here.
  EXPECT_THAT(Show(), MatchesRegex("\x1b\\[12;40H(\x1b\\[[0-9;]+m)?X"));
  ExpectSameAsFreshRender();
  // The colours now in force are not sent again.
  Put(41, 12, 'Y', 0x17);
  EXPECT_EQ(Show(), "\x1b[12;41HY");
  ExpectSameAsFreshRender();
  Put(42, 12, 'Z', 0xCE);
  EXPECT_THAT(Show(), SizeIs(::testing::Lt(50u)));
  ExpectSameAsFreshRender();
}

TEST_F(Differences, ChangesAnywhereMatchAFreshRender) {
  DrawSampleScreen(*this);
  Show();
  struct Change {
    int column, row;
    std::uint8_t code, attribute;
  };
  // These take in the first and last columns, the bottom right cell, where printing must not
  // scroll the screen, and codes such as 0x00 and 0x01 that would be controls if sent raw.
  const Change changes[] = {{1, 1, 'A', 0x1E},    {80, 1, 0x01, 0x8F}, {79, 25, 0xDB, 0x0C},
                            {80, 25, 0x10, 0xF1}, {2, 4, 0xB1, 0x17},  {3, 4, 0xB2, 0x71},
                            {40, 13, 0x00, 0x00}, {41, 13, 0xFF, 0x07}};
  for (const Change& c : changes) {
    Put(c.column, c.row, c.code, c.attribute);
    Show();
    ExpectSameAsFreshRender();
  }
}

TEST_F(Differences, RunsAfterDisputedGlyphsAreRepositioned) {
  Show();
  // The literal is split because a, b and c are hex digits and would be read as part of the escape
  // before them.
  Write(10, 5,
        "\xCD\xCD\x01"
        "ab\x10"
        "c",
        0x07);  // ══☺ab►c
  const std::string bytes = Show();
  EXPECT_EQ(screen_->RowText(5).substr(9, 7), U"══☺ab►c");
  // Every glyph after a disputed one starts with an absolute column.
  EXPECT_THAT(bytes, HasSubstr("═\x1b[11G═\x1b[12G☺\x1b[13Gab►\x1b[16Gc"));
}

TEST_F(Differences, DacChangeRepaintsOnlyCellsOfThatColour) {
  Write(1, 2, "blue text", 0x01);
  Write(1, 3, "green text", 0x02);
  Write(1, 4, "blue on grey", 0x71);
  Show();
  SetDac(1, 10, 20, 30);
  const std::string bytes = Show();
  // Attributes 0x01 and 0x71 both have foreground 1, so rows 2 and 4 are printed again; row 3 uses
  // colour 2 and stays untouched.
  EXPECT_EQ(PrintedText(bytes), U"blue textblue on grey");
  // Six-bit values are widened by (v * 255 + 31) / 63: 10, 20 and 30 become 40, 81 and 121.
  EXPECT_EQ(screen_->Cell(1, 2).foreground, (Rgb{40, 81, 121}));
  EXPECT_EQ(screen_->Cell(1, 4).foreground, (Rgb{40, 81, 121}));
  ExpectSameAsFreshRender();
}

// A terminal whose palette entries can be redefined, so that a colour change costs one entry
// instead of every cell drawn in it.
class PaletteTerminal : public RenderFixture {
 public:
  PaletteTerminal() : RenderFixture({.paletteChanges = true}) {}
};

TEST_F(PaletteTerminal, TextColoursAreDrawnAsPaletteColours) {
  DrawSampleScreen(*this);
  const std::string bytes = Show();
  EXPECT_THAT(bytes, HasSubstr("\x1b]4;"));
  for (const auto& [column, row, foreground, background] :
       {std::tuple{30, 1, 14, 6}, {1, 3, 15, 1}, {2, 4, 7, 1}, {3, 25, 15, 4}}) {
    const VtCell cell = screen_->Cell(column, row);
    // A colour sent as plain RGB would not follow a later palette change, so both colours have to
    // refer to entries.
    EXPECT_NE(cell.foregroundIndex, -1) << column << "," << row;
    EXPECT_NE(cell.backgroundIndex, -1) << column << "," << row;
    EXPECT_EQ(cell.foreground, kVgaColours[foreground]) << column << "," << row;
    EXPECT_EQ(cell.background, kVgaColours[background]) << column << "," << row;
  }
}

TEST_F(PaletteTerminal, FadeStepSendsOnlyChangedPaletteEntries) {
  DrawSampleScreen(*this);
  Show();
  // Each step is scaled from this copy and not from the step before, otherwise the rounding would
  // add up.
  Dac saved = display_.dac;
  // A fade step as the palette control does it: every register scaled.
  for (int step : {29, 15, 1, 0}) {
    for (std::size_t i = 0; i < saved.entries.size(); ++i) {
      display_.dac.entries[i] = static_cast<std::uint8_t>(saved.entries[i] * step / 30);
    }
    // The entries were changed directly, so the write count is raised by hand, once for the whole
    // batch.
    ++display_.dac.writes;
    const std::string bytes = Show();
    // The changed entries, then the first cell printed again as it is, so
    // that xterm redraws the screen in the new colours.
    EXPECT_THAT(bytes, MatchesRegex("\x1b\\]4(;[0-9]+;rgb:[0-9a-f]{2}/[0-9a-f]{2}/[0-9a-f]{2})+"
                                    "\x1b\\\\\x1b\\[1;1H(\x1b\\[[0-9;]*m)?.+"))
        << "step " << step;
    // Sixteen text colours at no more than 16 bytes each need about 250 bytes; printing 2000 cells
    // again would go far beyond the limit.
    EXPECT_LT(bytes.size(), 400u);
    const Rgb yellow = kVgaColours[14];
    // At step 15 yellow's 63 becomes 31 and then 125, and its 21 becomes 10 and then 40. Both
    // divisions round down, in this order.
    const auto faded = [step](std::uint8_t v6) {
      return static_cast<std::uint8_t>(((v6 * step / 30) * 255 + 31) / 63);
    };
    EXPECT_EQ(screen_->Cell(30, 1).foreground, (Rgb{faded(63), faded(63), faded(21)}))
        << "step " << step << " yellow " << int(yellow.red);
  }
  ExpectSameAsFreshRender();
}

TEST_F(PaletteTerminal, OneRegisterChangeSendsOneEntry) {
  Show();
  SetDac(20, 63, 32, 0);  // colour 6, ANSI palette entry 3
  // ANSI swaps the red and blue bits of the colour number, so 6 (110) becomes 3 (011). The value
  // 32 widens to 130, which is 82 in hex.
  EXPECT_THAT(Show(), StartsWith("\x1b]4;3;rgb:ff/82/00\x1b\\\x1b[1;1H"));
  SetDac(200, 1, 2, 3);  // no text colour shows register 200
  EXPECT_EQ(Show(), "");
}

TEST_F(PaletteTerminal, RestoreResetsThePaletteAndRepaintResendsIt) {
  Show();
  const std::string restore = renderer_.RestoreTerminal();
  EXPECT_THAT(restore, HasSubstr("\x1b]104\x1b\\"));
  Send(restore);
  // The reset has undone the entries sent before, so the renderer must send them again from entry
  // 0 although the DAC has not changed.
  const std::string again = Send(renderer_.Render(display_));
  EXPECT_THAT(again, HasSubstr("\x1b]4;0;rgb:00/00/00"));
  ExpectSameAsFreshRender();
}

class Terminal256 : public RenderFixture {
 public:
  Terminal256() : RenderFixture({.colours = TerminalColours::Colours256}) {}
};

TEST_F(Terminal256, ColoursAreTheNearestOf256) {
  struct Case {
    std::uint8_t attribute;
    // Black is expected as 16 and not 0, because the look of the first 16 entries depends on the
    // terminal's settings.
    int foreground;
    int background;
  };
  // Blue (0,0,170) is cube (0,0,175) = 19; light grey (170,170,170) is grey
  // 168 = 248; light cyan (85,255,255) is cube (95,255,255) = 87; black 16.
  const Case cases[] = {{0x71, 19, 248}, {0x0B, 87, 16}, {0x70, 16, 248}};
  int column = 1;
  for (const Case& c : cases) Put(column++, 1, 'Q', c.attribute);
  const std::string bytes = Show();
  EXPECT_THAT(bytes, ::testing::Not(HasSubstr("38;2;")));
  column = 1;
  for (const Case& c : cases) {
    const VtCell cell = screen_->Cell(column++, 1);
    EXPECT_EQ(cell.foregroundIndex, c.foreground) << int(c.attribute);
    EXPECT_EQ(cell.backgroundIndex, c.background) << int(c.attribute);
  }
}

TEST_F(Terminal256, DacChangeRepaintsCellsWhoseNearestColourChanged) {
  Write(1, 1, "abc", 0x07);
  Show();
  SetDac(7, 41, 41, 41);  // 166: still nearest to grey 168
  EXPECT_EQ(Show(), "");
  // This widens to (255,0,0), the cube entry 16 + 36 * 5 = 196.
  SetDac(7, 63, 0, 0);
  EXPECT_EQ(PrintedText(Show()).substr(0, 3), U"abc");
  EXPECT_EQ(screen_->Cell(1, 1).foregroundIndex, 196);
}

}  // namespace
}  // namespace gk::test
