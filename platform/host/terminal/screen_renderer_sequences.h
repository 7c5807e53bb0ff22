// The escape sequences the renderer sends: positions, colours, palette, modes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/host/terminal/terminal_colours.h"

namespace gk {

// How text colours reach the terminal.
enum class ColourEncoding : std::uint8_t {
  Palette,     // SGR 30-37/90-97, 40-47/100-107 on palette entries set by OSC 4
  TrueColour,  // SGR 38;2;r;g;b
  Colours256,  // SGR 38;5;n
};

// A colour as sent: the ANSI palette index, 0xRRGGBB or the xterm index, by
// encoding; kDefaultColourValue is the terminal's own default colour.
inline constexpr std::uint32_t kDefaultColourValue = 0xFFFFFFFF;
// Black that no palette change touches (xterm colour 16), for the cells
// outside the Mapper's screen.
inline constexpr std::uint32_t kBlackColourValue = 0xFFFFFFFE;

// The colour values of the 16 text colours with the DAC as it is.
using TextColourValues = std::array<std::uint32_t, 16>;
TextColourValues ColourValues(ColourEncoding encoding, const std::array<Rgb, 16>& colours);

struct GraphicRendition {
  std::uint32_t foreground = kDefaultColourValue;
  std::uint32_t background = kDefaultColourValue;
  bool blink = false;
  friend bool operator==(const GraphicRendition&, const GraphicRendition&) = default;
};

// CSI row;column H
void AppendCursorPosition(std::string& out, int row, int column);
// CSI column G: the column within the cursor's row.
void AppendCursorColumn(std::string& out, int column);
// The SGR that turns `current` into `wanted` (nothing when they are equal);
// `current` becomes `wanted`.
void AppendRenditionChange(std::string& out, GraphicRendition& current,
                           const GraphicRendition& wanted, ColourEncoding encoding);
// OSC 4 setting palette entry `index` (0-15): a run of them shares one OSC.
void AppendPaletteEntry(std::string& out, int index, Rgb colour, bool first);
void AppendPaletteEnd(std::string& out);

inline constexpr std::string_view kResetRendition = "\x1b[0m";
inline constexpr std::string_view kClearScreen = "\x1b[2J";
// Clears in black: terminals erase in the current background colour.
inline constexpr std::string_view kClearScreenBlack = "\x1b[48;5;16m\x1b[2J\x1b[0m";
inline constexpr std::string_view kShowCursor = "\x1b[?25h";
inline constexpr std::string_view kHideCursor = "\x1b[?25l";
inline constexpr std::string_view kResetPalette = "\x1b]104\x1b\\";
// DECSCUSR: a blinking underline or block, and the terminal's own shape.
inline constexpr std::string_view kUnderlineCursor = "\x1b[3 q";
inline constexpr std::string_view kBlockCursor = "\x1b[1 q";
inline constexpr std::string_view kDefaultCursorShape = "\x1b[0 q";
// Mouse reporting of button presses (the wheel among them) in the classic
// encoding (CSI M and three bytes), which libtermkey decodes whatever the
// terminfo entry says; the SGR encoding is turned off in case another
// program left it on. Then off again.
inline constexpr std::string_view kMouseReportingOn = "\x1b[?1006l\x1b[?1000h";
inline constexpr std::string_view kMouseReportingOff = "\x1b[?1000l";

}  // namespace gk
