// The display model: text memory, the VGA DAC, the character generator and the picture.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace gk {

enum class VideoMode : std::uint8_t {
  Text80x25,        // BIOS mode 3
  Text80x50,        // mode 3 with the 8x8 font
  Graphics640x480,  // mode 12h, 16 colours
};

inline constexpr int kScreenColumns = 80;
inline constexpr int kMaxScreenRows = 50;

// The colour text screen as memory at B800h: per cell the character code,
// then its attribute; a row is 160 bytes.
struct TextMemory {
  std::array<std::uint8_t, kScreenColumns * kMaxScreenRows * 2> bytes{};
  int rows = 25;

  std::uint8_t& Character(int column, int row) {  // 1-based
    return bytes[static_cast<std::size_t>(((row - 1) * kScreenColumns + (column - 1)) * 2)];
  }
  std::uint8_t& Attribute(int column, int row) {
    return bytes[static_cast<std::size_t>(((row - 1) * kScreenColumns + (column - 1)) * 2 + 1)];
  }
  int Size() const { return kScreenColumns * rows * 2; }
};

struct Cursor {
  int column = 1;  // 1-based
  int row = 1;
  // Scan lines of the cursor shape (int 10h function 01h); start 20h hides it.
  std::uint8_t startLine = 6;
  std::uint8_t endLine = 7;
  bool Visible() const { return (startLine & 0x20) == 0; }
};

// The VGA colour registers: 256 entries of red, green, blue (0-63), reached
// through the index and data ports 3C7h, 3C8h, 3C9h.
class Dac {
 public:
  std::array<std::uint8_t, 768> entries{};

  void SetWriteIndex(std::uint8_t index);  // port 3C8h
  void SetReadIndex(std::uint8_t index);   // port 3C7h
  void WriteData(std::uint8_t value);      // port 3C9h
  std::uint8_t ReadData();                 // port 3C9h
  // Counts every data write, so that renderers can see a change.
  std::uint64_t writes = 0;

 private:
  int writeIndex_ = 0;
  int readIndex_ = 0;
  int writeComponent_ = 0;
  int readComponent_ = 0;
};

// A glyph of the character generator replaced by a program (8 pixel rows).
struct GlyphOverride {
  bool active = false;
  std::array<std::uint8_t, 8> rows{};
};

// The 640x480 16-colour picture of graphics mode 12h.
struct Framebuffer {
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 480;
  std::array<std::uint8_t, kWidth * kHeight> pixels{};  // colour index 0-15
  std::uint64_t clears = 0;
  std::uint64_t plots = 0;
  std::uint64_t plotsOutside = 0;  // must stay 0: callers clip
  std::uint64_t changes = 0;       // bumped on every change, for renderers
};

// What a screen asks to keep in view where the host shows only a window of
// the mode's rows (a terminal with fewer rows than the mode). A hint for the
// host alone, no part of the PC's display: in order, an open box or dialog
// whole, then a list's highlighted entry, then the text cursor where it is
// visible. Rows are 1-based, 0 for none. Selecting a mode or clearing the
// screen ends them, as it removes what they point at.
struct KeepInView {
  int boxTop = 0;
  int boxBottom = 0;
  int highlightRow = 0;
};

// The single truth of what the display shows: renderers only read it.
struct Display {
  VideoMode mode = VideoMode::Text80x25;
  // Counts mode selections, so that a host sees a new screen begin.
  std::uint64_t modeSets = 0;
  TextMemory text;
  Cursor cursor;
  std::uint8_t textAttribute = 0x07;  // the console's current colour
  Dac dac;
  std::array<GlyphOverride, 256> glyphs{};
  Framebuffer framebuffer;
  // The DOS directory of what the graphics screen shows (the previewed
  // map's, with its final separator), where the host saves a picture of
  // it; empty: the current directory.
  std::string pictureDirectory;
  KeepInView keepInView;

  // An open box or dialog from row `top` to row `bottom`.
  void KeepBoxInView(int top, int bottom) {
    keepInView.boxTop = top;
    keepInView.boxBottom = bottom;
  }
};

// The DAC content that mode 3 loads.
void LoadDefaultPalette(Dac& dac);

}  // namespace gk
