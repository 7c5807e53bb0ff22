/*
 * Draws a full-screen path prompt from a PathPromptScreen and returns the line typed into its
 * framed field. ShowPathPrompt clears and repaints everything on each call, so a caller can loop
 * on it after an unusable answer. PauseOnComplaint holds a complaint on the screen before such a
 * repaint wipes it.
 */
#include "settings/path_prompt_screen.h"

#include "textui/line_input.h"
#include "textui/screen.h"

namespace gk {

namespace {
constexpr std::string_view kTitle = "*** GORVASH KELBRUN Mapper v1.0 ***";
constexpr std::uint32_t kComplaintMs = 2200;

void WriteTextOnBar(Platform& platform, std::string_view text, int column, int row, int barColumn,
                    int barCells, std::uint8_t attribute) {
  platform.console.GotoXY(column, row);
  platform.console.Write(text);
  SetCellAttributes(platform, barColumn, row, barCells, attribute);
}
}  // namespace

std::string ShowPathPrompt(Platform& platform, const PathPromptScreen& screen) {
  // Keys typed before the prompt appears are dropped, so they cannot end up in the answer.
  FlushKeyboard(platform);
  platform.console.ClearScreen();
  if (screen.hideCursor) ShowCursor(platform, false);
  WriteTitleBar(platform, 1, 0x6E, kTitle);
  SetCellAttributes(platform, 27, 1, 15, 0x6F);
  WriteTitleBar(platform, 25, screen.statusAttribute, screen.status);
  if (screen.statusHighlightCells > 0) {
    // The start of a text centred on column 40: a status of 20 characters starts at column 30.
    const int statusColumn = 40 - static_cast<int>(screen.status.size()) / 2;
    SetCellAttributes(platform, statusColumn, 25, screen.statusHighlightCells, 0x6F);
  }
  DrawDoubleFrame(platform, 3, 10, 77, 12, 0x1F);
  WriteTextOnBar(platform, screen.heading, screen.headingColumn, 7, screen.barColumn,
                 screen.barCells, 0x1F);
  WriteTextOnBar(platform, screen.example, screen.exampleColumn, 8, screen.barColumn,
                 screen.barCells, 0x19);
  platform.console.GotoXY(5, 11);
  ShowCursor(platform, true);
  platform.console.SetBackground(1);
  std::string answer;
  ReadLine(platform, answer, screen.maxLength);
  platform.console.SetBackground(0);
  return answer;
}

void PauseOnComplaint(Platform& platform) {
  Pause(platform, kComplaintMs);
}

}  // namespace gk
