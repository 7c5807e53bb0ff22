// The main screen: its panel, values, buttons, colours and fade-in.
#include "shell/main_screen.h"

#include "settings/files/file_helpers.h"
#include "settings/mapper_settings.h"
#include "settings/player_network_settings.h"
#include "settings/session_state.h"
#include "shell/status_line.h"
#include "shell/warp_title.h"
#include "textui/line_input.h"
#include "textui/screen.h"
#include "usermaps/usermap_browser.h"

namespace gk {

namespace {
using namespace main_colour;

// The step count DrawMainScreen hands to FadeIn.
constexpr std::uint8_t kFadeInSteps = 30;
// Middle of the panel's right half: the divider stands at column 39 and the right edge at 65, and
// (39 + 65) / 2 = 52.
constexpr int kChoiceCentre = 52;

// An empty setting and the word "none" both mean that nothing is chosen.
bool IsNone(std::string_view text) {
  return text.empty() || text == "none";
}

// A label on its bar, its value on a black bar, and the label's hotkey.
void DrawLabelledValue(Platform& platform, std::string_view label, int column, int row,
                       int hotkeyColumn, std::string_view value, int valueColumn,
                       std::uint8_t valueAttribute = kValue) {
  WritePadded(platform, label, column, row, kLabel);
  WritePadded(platform, value, valueColumn, row, valueAttribute);
  // The hotkey comes after the label, whose write colours the whole bar and would hide the mark.
  MarkHotkey(platform, hotkeyColumn, row, kHotkey);
}

void DrawLabelledChoice(Platform& platform, std::string_view label, int column, int row,
                        std::string_view choice) {
  WritePadded(platform, label, column, row, kLabel);
  DrawCentredChoice(platform, choice, row + 1);
  MarkHotkey(platform, column, row, kHotkey);
}

void DrawCheckBoxOption(Platform& platform, std::string_view label, int row, int hotkeyColumn,
                        bool on) {
  DrawCheckBox(platform, 45, row, kLabel, label);
  MarkHotkey(platform, hotkeyColumn, row, kHotkey);
  // The star goes one cell right of where the box starts, and only after the box is drawn.
  if (on) PutChar(platform, 46, row, kLabel, "*");
}

// hotkeyColumn is a screen column, not an offset into the label: "Change Resolution" starts at 17,
// so its R is at 17 + 7 = 24.
void DrawSettingsEntry(Platform& platform, std::string_view label, int row, int hotkeyColumn) {
  WritePadded(platform, label, 17, row, kLabel);
  MarkHotkey(platform, hotkeyColumn, row, kHotkey);
}

// The caller fits the frame to the label: right is left + label length + 3, so the 13 characters
// of "F2 SinglePlay" at left 6 need right 22.
void DrawStartButton(Platform& platform, int left, int right, std::string_view label) {
  DrawDoubleFrame(platform, left, 21, right, 23, kPanel);
  WritePadded(platform, label, left + 2, 22, kButton);
}

void DrawJunction(Platform& platform, int column, int row, std::uint8_t character) {
  platform.console.GotoXY(column, row);
  platform.console.WriteChar(character);
  SetCellAttributes(platform, column, row, 1, kPanel);
}

void DrawLayout(Platform& platform) {
  const MapperSettingsRecord& s = MapperSettings;
  DrawMainTitle(platform);
  RestoreStatusLine(platform);
  DrawSingleFrame(platform, 13, 4, 65, 18, kPanel);
  DrawLabelledValue(platform, "Name:", 19, 5, 19, s.PlayerName, 26);
  DrawLabelledValue(platform, "Players:", 16, 7, 16, s.NumPlayers, 26);
  DrawLabelledValue(platform, "Socket:", 17, 9, 17, s.SocketNumber, 26);
  DrawLabelledValue(platform, "Type:", 17, 11, 17, s.GameType, 24);
  DrawVerticalLine(platform, 39, 4, 14, kPanel);
  DrawVerticalLine(platform, 39, 13, 18, kPanel);
  DrawHorizontalLine(platform, 14, 66, 12, kPanel);
  // Must run before the next two rows are drawn: it sets WarpTitle and may drop the usermap.
  // Because s is a reference, the Usermap row then shows the changed name.
  UpdateWarpTitle();
  DrawLabelledChoice(platform, "Warp to Map:", 46, 5, WarpTitle);
  DrawLabelledChoice(platform, "Usermap:", 48, 8, s.UsermapName);
  DrawLabelledValue(platform, "Skill:", 47, 11, 48, s.Skill, 55);
  DrawCheckBoxOption(platform, "No Monsters", 13, 52, s.NoMonsters != 0);
  DrawCheckBoxOption(platform, "Record Demo", 15, 56, s.RecordDemo != 0);
  // ExternalProgram decides whether one is set, but ExternalProgramName is what appears, so code
  // that changes one must keep the other in step.
  if (IsNone(s.ExternalProgram)) {
    DrawLabelledValue(platform, "External:", 44, 17, 44, "none", 55, kNone);
  } else {
    DrawLabelledValue(platform, "External:", 44, 17, 44, s.ExternalProgramName, 55);
  }
  DrawSettingsEntry(platform, "Change Options", 13, 17);
  DrawSettingsEntry(platform, "Change Resolution", 15, 24);
  DrawSettingsEntry(platform, "Macro Edit", 17, 21);
  DrawStartButton(platform, 6, 22, "F2 SinglePlay");
  DrawStartButton(platform, 32, 47, "F3 FakeMulti");
  DrawStartButton(platform, 57, 72, "F4 NetLaunch");
  // Junctions go last, over the finished lines: (39, 4) and (39, 18) on the top and bottom edges,
  // (13, 12) and (65, 12) on the sides, (39, 12) where the dividers cross.
  DrawJunction(platform, 39, 4, 194);
  DrawJunction(platform, 39, 12, 197);
  DrawJunction(platform, 39, 18, 193);
  DrawJunction(platform, 13, 12, 195);
  DrawJunction(platform, 65, 12, 180);
}
}  // namespace

void DrawMainTitle(Platform& platform) {
  WriteTitleBar(platform, 1, kTitle, kMainTitle);
  // The 35-character title starts at 40 - 35 / 2 = 23, so "GORVASH KELBRUN" fills the 15 cells
  // from column 27. A changed kMainTitle needs new numbers here.
  SetCellAttributes(platform, 27, 1, 15, kTitleHighlight);
}

// A usermap's name is a host name and may hold console controls.
void DrawCentredChoice(Platform& platform, std::string_view text, int row) {
  // "none" starts at 52 - 4 / 2 = 50.
  const int column = kChoiceCentre - static_cast<int>(text.size()) / 2;
  WritePadded(platform, WithControlsBlanked(text), column, row, IsNone(text) ? kNone : kValue);
  // Uses the same start column, so each glyph lands on the blank left for it; drawn earlier, the
  // glyphs would be overwritten.
  PutControlGlyphs(platform, text, column, row);
}

void DrawMainScreen(Platform& platform) {
  LocateUsermap = true;
  if (FadeInPending) {
    // The palette has to be read before it is blacked out, or FadeIn would have only black to
    // return to.
    ReadPalette(platform, SavedPalette, 0, 255);
    BlackOutPalette(platform, 0, 255);
  }
  FlushKeyboard(platform);
  SyncPlayerAndNetworkSettings(platform);
  // Done before DrawLayout so that the row already shows "none". Only the name changes;
  // UsermapPath keeps its value.
  if (!FileExists(platform, MapperSettings.UsermapPath)) MapperSettings.UsermapName = "none";
  // The layout uses fixed positions down to row 25, so a taller text mode is left before drawing.
  if (platform.console.Rows() > 25) platform.video.SetMode(VideoMode::Text80x25);
  ShowCursor(platform, false);
  platform.console.SetBackground(0);
  platform.console.ClearScreen();
  DrawLayout(platform);
  // The screen was drawn under a black palette and so appears as a whole. Lowering the flag
  // afterwards makes later redraws immediate.
  if (FadeInPending) FadeIn(platform, SavedPalette, 0, 255, kFadeInSteps);
  FadeInPending = false;
}

}  // namespace gk
