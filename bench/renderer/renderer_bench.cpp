// Bytes and time of the terminal renderer for the screens the Mapper shows:
// a full repaint, a one-cell change, a palette fade step, a help banner
// frame, an unchanged screen, a braille picture, and a map preview's
// wire-frame as a sixel or kitty image.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "bench/renderer/wire_frame.h"
#include "bench/terminal_kinds.h"
#include "platform/display.h"
#include "platform/host/terminal/screen_renderer.h"

namespace gk {
namespace {

using bench::LabelTerminalKind;
using bench::TerminalOfKind;
using bench::WireFrame;

// Columns and rows count from 1. Nothing is clipped or wrapped, so the text must fit in the row
// from `column` on.
void Write(Display& display, int column, int row, const std::string& text, std::uint8_t attribute) {
  for (char c : text) {
    // The cast keeps codes from 0x80 up, such as the frame characters, from turning negative where
    // char is signed.
    display.text.Character(column, row) = static_cast<std::uint8_t>(c);
    // The column advances only here, after the character was stored, so both writes reach the same
    // cell.
    display.text.Attribute(column++, row) = attribute;
  }
}

// A screen like the main screen: title bar, double frame, shaded panel,
// text lines and a status line.
Display MainScreen() {
  Display display;
  LoadDefaultPalette(display.dac);
  // Bit 5 of the VGA cursor start register turns the cursor off.
  display.cursor.startLine = 0x20;
  // Gives all 80x25 cells a known content first; the later writes replace parts of it.
  for (int row = 1; row <= 25; ++row) Write(display, 1, row, std::string(80, ' '), 0x07);
  Write(display, 1, 1, std::string(80, ' '), 0x6E);
  Write(display, 30, 1, "GORVASH KELBRUN Mapper", 0x6E);
  // One corner, 78 line characters and another corner fill exactly 80 columns. The sides follow in
  // rows 4 to 23 and the bottom edge in row 24.
  Write(display, 1, 3, "\xC9" + std::string(78, '\xCD') + "\xBB", 0x1F);
  for (int row = 4; row < 24; ++row) {
    Write(display, 1, row, "\xBA", 0x1F);
    Write(display, 2, row, std::string(78, '\xB0'), 0x17);
    Write(display, 80, row, "\xBA", 0x1F);
  }
  // Every second row from 5 to 19, eight lines in all, so that shaded rows stay between them.
  for (int row = 5; row < 20; row += 2) Write(display, 4, row, "  N  -> Name of Player  ", 0x1E);
  Write(display, 1, 24, "\xC8" + std::string(78, '\xCD') + "\xBC", 0x1F);
  Write(display, 1, 25, std::string(80, ' '), 0x4F);
  Write(display, 3, 25, "F1 Help  F2 Single  F3 FakeMulti  F4 Network  ESC Quit", 0x4F);
  return display;
}

// Uses Repaint instead of Render, so each pass yields the whole screen although the display never
// changes.
void FullRepaint(benchmark::State& state) {
  const Display display = MainScreen();
  ScreenRenderer renderer(TerminalOfKind(static_cast<int>(state.range(0))));
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string out = renderer.Repaint(display);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  LabelTerminalKind(state);
}
// Runs once for each of the terminal kinds 0, 1 and 2, which the function reads from range(0).
BENCHMARK(FullRepaint)->DenseRange(0, 2);

void OneCellChange(benchmark::State& state) {
  Display display = MainScreen();
  ScreenRenderer renderer(TerminalOfKind(static_cast<int>(state.range(0))));
  // The first full picture is sent outside the timed loop, so that the loop measures only the
  // difference to it.
  renderer.Render(display);
  std::size_t bytes = 0;
  std::uint8_t code = 'A';
  for (auto _ : state) {
    display.text.Character(40, 12) = code;
    // Alternating between two letters makes every pass a real change. The first one is too, since
    // the cell held a shading character.
    code = code == 'A' ? 'B' : 'A';
    const std::string out = renderer.Render(display);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  LabelTerminalKind(state);
}
BENCHMARK(OneCellChange)->DenseRange(0, 2);

// Measures what it costs to find that nothing has to be sent.
void UnchangedScreen(benchmark::State& state) {
  const Display display = MainScreen();
  ScreenRenderer renderer(TerminalOfKind(0));
  renderer.Render(display);
  for (auto _ : state) {
    const std::string out = renderer.Render(display);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(UnchangedScreen);

// One step of a 30-step fade: every DAC register scaled.
void FadeStep(benchmark::State& state) {
  Display display = MainScreen();
  const Dac full = display.dac;
  ScreenRenderer renderer(TerminalOfKind(static_cast<int>(state.range(0))));
  renderer.Render(display);
  std::size_t bytes = 0;
  int step = 0;
  for (auto _ : state) {
    // Steps run 1 to 30 and then 0, so one pass in 31 jumps from the full palette to black.
    step = (step + 1) % 31;
    for (std::size_t i = 0; i < full.entries.size(); ++i) {
      // Scales from the untouched copy: an entry of 42 becomes 21 at step 15. Scaling the
      // display's own values again would pile up rounding and never leave black after step 0. The
      // product is computed as int, so it doesn't overflow a byte.
      display.dac.entries[i] = static_cast<std::uint8_t>(full.entries[i] * step / 30);
    }
    const std::string out = renderer.Render(display);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  LabelTerminalKind(state);
}
BENCHMARK(FadeStep)->DenseRange(0, 2);

// A frame of the help banner: 80 dots erased and 80 drawn one row lower.
void BannerFrame(benchmark::State& state) {
  Display display;
  LoadDefaultPalette(display.dac);
  display.mode = VideoMode::Text80x50;
  display.text.rows = 50;
  display.cursor.startLine = 0x20;
  // Codes 128 to 135 become eight glyphs, each with a dot two pixels wide in a different pixel
  // row, from the top row to the eighth.
  for (int r = 0; r < 8; ++r) {
    display.glyphs[static_cast<std::size_t>(128 + r)].active = true;
    display.glyphs[static_cast<std::size_t>(128 + r)].rows[static_cast<std::size_t>(r)] = 3;
  }
  for (int row = 1; row <= 50; ++row) Write(display, 1, row, std::string(80, ' '), 0x0A);
  ScreenRenderer renderer({.rows = 50});
  renderer.Render(display);
  std::size_t bytes = 0;
  int phase = 0;
  for (auto _ : state) {
    // Erases with the old phase, so this formula must match the one that draws below. In the first
    // pass nothing has been drawn yet and it only writes blanks over blanks.
    for (int column = 1; column <= 80; ++column) {
      display.text.Character(column, 36 + (column + phase) % 12) = ' ';
    }
    ++phase;
    // Column 1 in phase 1 lands in row 36 + 2 = 38 with code 130. The rows wrap within 36 to 47,
    // so a dot in row 47 goes back to row 36 in the next frame.
    for (int column = 1; column <= 80; ++column) {
      display.text.Character(column, 36 + (column + phase) % 12) =
          static_cast<std::uint8_t>(128 + (column + phase) % 8);
    }
    const std::string out = renderer.Render(display);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BannerFrame);

// A changed map preview picture drawn as braille.
void BraillePicture(benchmark::State& state) {
  Display display;
  LoadDefaultPalette(display.dac);
  display.mode = VideoMode::Graphics640x480;
  ScreenRenderer renderer({});
  std::size_t bytes = 0;
  int shift = 0;
  for (auto _ : state) {
    ++shift;
    // Only every third line is drawn; the lines between keep their initial content.
    for (int y = 0; y < Framebuffer::kHeight; y += 3) {
      for (int x = 0; x < Framebuffer::kWidth; ++x) {
        display.framebuffer.pixels[static_cast<std::size_t>(y * Framebuffer::kWidth + x)] =
            static_cast<std::uint8_t>(((x + shift) / 40) % 16);
      }
    }
    // The pixels are written directly into the array, so the change count has to be raised by
    // hand.
    ++display.framebuffer.changes;
    const std::string out = renderer.Render(display);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BraillePicture);

// Arguments: the picture protocol, the terminal's pixel width and height.
// One whole picture on a cleared screen and its bytes; braille fills the
// 80x25 cells whatever the pixels.
void WireFramePicture(benchmark::State& state) {
  Display display = WireFrame();
  const auto protocol = static_cast<PictureProtocol>(state.range(0));
  ScreenRenderer renderer({.pixelWidth = static_cast<int>(state.range(1)),
                           .pixelHeight = static_cast<int>(state.range(2)),
                           .picture = protocol});
  renderer.Render(display);
  std::size_t bytes = 0;
  for (auto _ : state) {
    // The pixels stay the same; the raised count together with Invalidate makes each pass a new
    // picture on a fresh screen.
    ++display.framebuffer.changes;
    renderer.Invalidate();  // the whole screen: the picture and the cells around it
    const std::string out = renderer.Render(display);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  // Indexed by the protocol's numeric value, so the order must follow PictureProtocol.
  const char* const names[] = {"braille", "sixel", "kitty"};
  state.SetLabel(std::string(names[state.range(0)]) + " " + std::to_string(state.range(1)) + "x" +
                 std::to_string(state.range(2)));
}
// Two products of three runs each keep width and height paired; a single product with both sizes
// would also run 800x1080 and 1920x500.
BENCHMARK(WireFramePicture)
    ->ArgsProduct({{static_cast<int>(PictureProtocol::Sixel),
                    static_cast<int>(PictureProtocol::Kitty),
                    static_cast<int>(PictureProtocol::Braille)},
                   {800},
                   {500}})
    ->ArgsProduct({{static_cast<int>(PictureProtocol::Sixel),
                    static_cast<int>(PictureProtocol::Kitty),
                    static_cast<int>(PictureProtocol::Braille)},
                   {1920},
                   {1080}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gk
