// The screen primitives of every screen: cells, lines, frames, texts, cursor, pauses, sounds.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace gk {

// The screen primitives. Characters are written at the cursor through the
// console; their colours are then painted straight into the text screen, so
// the attribute painting, not the console colour, decides what shows.
// Coordinates are 1-based; texts are code page 437 bytes.

// The colours of the main screen and the screens that share its look.
namespace main_colour {
inline constexpr std::uint8_t kTitle = 0x6E;
inline constexpr std::uint8_t kTitleHighlight = 0x6F;
inline constexpr std::uint8_t kPanel = 0x1F;
inline constexpr std::uint8_t kLabel = 0x1A;
inline constexpr std::uint8_t kHotkey = 0x1C;
inline constexpr std::uint8_t kButton = 0x1E;
inline constexpr std::uint8_t kValue = 0x0F;
inline constexpr std::uint8_t kNone = 0x08;
}  // namespace main_colour

// Box-drawing characters of code page 437.
namespace box {
inline constexpr char kHorizontal = '\xC4';
inline constexpr char kVertical = '\xB3';
inline constexpr char kTopLeft = '\xDA';
inline constexpr char kTopRight = '\xBF';
inline constexpr char kBottomLeft = '\xC0';
inline constexpr char kBottomRight = '\xD9';
inline constexpr char kDoubleHorizontal = '\xCD';
inline constexpr char kDoubleVertical = '\xBA';
inline constexpr char kDoubleTopLeft = '\xC9';
inline constexpr char kDoubleTopRight = '\xBB';
inline constexpr char kDoubleBottomLeft = '\xC8';
inline constexpr char kDoubleBottomRight = '\xBC';
}  // namespace box

// Paints `count` cells from (column, row) on, at least one; a run continues
// on the next row, column 0 is the last cell of the previous row, and cells
// outside the screen are not written.
void SetCellAttributes(Platform& platform, int column, int row, int count, std::uint8_t attribute);

// toColumn - fromColumn - 1 horizontal characters from (fromColumn, row).
void DrawHorizontalLine(Platform& platform, int fromColumn, int toColumn, int row,
                        std::uint8_t attribute);
// Vertical characters in rows fromRow + 1 to toRow - 1.
void DrawVerticalLine(Platform& platform, int column, int fromRow, int toRow,
                      std::uint8_t attribute);
// Boxes with corners at (left, top) and (right, bottom); the whole rectangle
// takes the attribute, the inside keeps its characters.
void DrawSingleFrame(Platform& platform, int left, int top, int right, int bottom,
                     std::uint8_t attribute);
void DrawDoubleFrame(Platform& platform, int left, int top, int right, int bottom,
                     std::uint8_t attribute);
// The double frame of an open box or dialog, which the display keeps in view
// whole until the screen is cleared.
void DrawDialogFrame(Platform& platform, int left, int top, int right, int bottom,
                     std::uint8_t attribute);

// The text (cut to 80) at (column, row), painted on exactly its cells.
void WriteAt(Platform& platform, std::string_view text, int column, int row,
             std::uint8_t attribute);
// As WriteAt, painting one cell more on either side.
void WritePadded(Platform& platform, std::string_view text, int column, int row,
                 std::uint8_t attribute);

// The one-row message boxes of the usermap browser and the map transfer: a
// double frame from (left, row - 1) to (right, row + 1), blank inside, and
// the text from column left + 2. The box is kept in view until the screen
// is cleared.
namespace message_box {
inline constexpr std::uint8_t kFrame = 0x1C;
inline constexpr std::uint8_t kInside = 0x11;
inline constexpr std::uint8_t kText = 0x9E;
}  // namespace message_box
void DrawMessageBox(Platform& platform, int left, int right, int row, std::string_view text);
// The console moves its cursor on BEL, BS, LF and CR. A name or description
// holding them (a host file name can) is written with blanks in their
// place, and their glyphs are then put straight into those cells, so the
// text stays within its own cells.
std::string WithControlsBlanked(std::string_view text);
void PutControlGlyphs(Platform& platform, std::string_view text, int column, int row);
// Blanks the row (never its 80th cell), centres the text, paints all 80
// cells and hides the cursor.
void WriteTitleBar(Platform& platform, int row, std::uint8_t attribute, std::string_view text);
// "( )" at (column, row) and the label (cut to 20) at column + 4, on a bar.
void DrawCheckBox(Platform& platform, int column, int row, std::uint8_t attribute,
                  std::string_view label);
// The first character of the text at (column, row), that cell painted,
// cursor hidden. An empty text writes nothing but still paints.
void PutChar(Platform& platform, int column, int row, std::uint8_t attribute,
             std::string_view text);
// Hides the cursor, moves it to (column, row) and paints that cell.
void MarkHotkey(Platform& platform, int column, int row, std::uint8_t attribute);
// Underline cursor on, or hidden.
void ShowCursor(Platform& platform, bool visible);

// Waits the whole time, as a DOS delay does. A platform delay ends early when
// a key arrives (so that polling loops react at once); the screens' fixed
// waits (sounds, alerts, messages) last their full time all the same, and a
// key pressed meanwhile waits for whoever reads next.
void Pause(Platform& platform, std::uint32_t milliseconds);
// How long a refusal, an alert or a message stays before the screen goes on.
inline constexpr std::uint32_t kRefusalPauseMs = 2200;

// Speaker on at the frequency, wait the duration, speaker off.
void PlayTone(Platform& platform, std::uint16_t frequencyHz, std::uint32_t durationMs);
// A refusal or an error: 90 Hz for 80 ms.
void ErrorBuzz(Platform& platform);
// An option switched on or off: 100 Hz for 10 ms.
void ToggleClick(Platform& platform);

}  // namespace gk
