#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/display.h"
#include "platform/host/terminal/screen_renderer.h"
#include "tests/host/terminal/vga_colours.h"
#include "tests/support/vt_screen.h"

namespace gk::test {

// A full repaint begins by clearing in black.
inline constexpr std::string_view kRepaintStart = "\x1b[0m\x1b[48;5;16m\x1b[2J";

// Black as the terminal shows a cell outside the Mapper's screen.
inline bool BlackOutside(const VtCell& cell) {
  return !cell.defaultBackground && cell.background == Rgb{0, 0, 0};
}

// A display in mode 3 after a clear (blanks, light grey on black), a renderer
// and a terminal model that receives everything the renderer sends.
class RenderFixture : public ::testing::Test {
 public:
  explicit RenderFixture(TerminalProperties terminal = {})
      : terminal_(terminal),
        renderer_(terminal),
        screen_(std::make_unique<VtScreen>(terminal.columns, terminal.rows)) {
    LoadDefaultPalette(display_.dac);
    SetMode(VideoMode::Text80x25);
  }

  void SetMode(VideoMode mode) {
    display_.mode = mode;
    display_.text.rows = mode == VideoMode::Text80x50 ? 50 : 25;
    for (int row = 1; row <= kMaxScreenRows; ++row) {
      for (int column = 1; column <= kScreenColumns; ++column) Put(column, row, ' ', 0x07);
    }
  }

  void Put(int column, int row, std::uint8_t code, std::uint8_t attribute) {
    display_.text.Character(column, row) = code;
    display_.text.Attribute(column, row) = attribute;
  }

  void Write(int column, int row, std::string_view text, std::uint8_t attribute) {
    for (char c : text) Put(column++, row, static_cast<std::uint8_t>(c), attribute);
  }

  void SetDac(int reg, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    display_.dac.SetWriteIndex(static_cast<std::uint8_t>(reg));
    display_.dac.WriteData(red);
    display_.dac.WriteData(green);
    display_.dac.WriteData(blue);
  }

  // Renders, checks that no stray control byte is sent, feeds the model.
  std::string Show() { return Send(renderer_.Render(display_)); }

  std::string Send(const std::string& bytes) {
    EXPECT_THAT(ControlFaults(bytes), ::testing::IsEmpty());
    screen_->Feed(bytes);
    return bytes;
  }

  // A terminal that showed something else before (a child program's output).
  void ScribbleOnTerminal() {
    std::string junk = "\x1b[41m";
    for (int row = 1; row <= terminal_.rows; ++row) {
      junk += "\x1b[" + std::to_string(row) + ";1H" + std::string(terminal_.columns, '#');
    }
    screen_->Feed(junk + "\x1b[0m");
  }

  // What a fresh renderer draws on a fresh terminal must equal what the
  // differences drew so far: every cell's glyph, colours and blink.
  void ExpectSameAsFreshRender() {
    ScreenRenderer fresh(terminal_);
    VtScreen freshScreen(terminal_.columns, terminal_.rows);
    freshScreen.Feed(fresh.Render(display_));
    for (int row = 1; row <= terminal_.rows; ++row) {
      for (int column = 1; column <= terminal_.columns; ++column) {
        const VtCell want = freshScreen.Cell(column, row);
        const VtCell got = screen_->Cell(column, row);
        ASSERT_EQ(got.glyph == 0 ? U' ' : got.glyph, want.glyph == 0 ? U' ' : want.glyph)
            << "cell " << column << "," << row;
        ASSERT_EQ(got.foreground, want.foreground) << "cell " << column << "," << row;
        ASSERT_EQ(got.background, want.background) << "cell " << column << "," << row;
        ASSERT_EQ(got.blink, want.blink) << "cell " << column << "," << row;
      }
    }
    EXPECT_EQ(screen_->CursorVisible(), freshScreen.CursorVisible());
    if (freshScreen.CursorVisible()) {
      EXPECT_EQ(screen_->CursorColumn(), freshScreen.CursorColumn());
      EXPECT_EQ(screen_->CursorRow(), freshScreen.CursorRow());
    }
  }

  TerminalProperties terminal_;
  Display display_;
  ScreenRenderer renderer_;
  std::unique_ptr<VtScreen> screen_;
};

}  // namespace gk::test

namespace gk {
inline void PrintTo(const TerminalProperties& t, std::ostream* os) {
  *os << t.columns << "x" << t.rows << (t.paletteChanges ? " palette" : "")
      << (t.colours == TerminalColours::TrueColour ? " truecolour" : " 256 colours");
}

inline void PrintTo(const Rgb& c, std::ostream* os) {
  *os << "rgb(" << int(c.red) << "," << int(c.green) << "," << int(c.blue) << ")";
}
}  // namespace gk
