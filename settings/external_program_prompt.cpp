/*
 * Asks for an external program until the answer is empty or names an existing file. The answer
 * goes straight into MapperSettings, and the screen is built from that record before each
 * question, so what was typed last decides the status line of the next round. The record changes
 * in memory only; nothing here writes it to disk.
 */
#include "settings/path_prompts.h"

#include "settings/credit_line.h"
#include "settings/dos_path.h"
#include "settings/file_helpers.h"
#include "settings/mapper_settings.h"
#include "settings/path_prompt_screen.h"
#include "textui/screen.h"
#include "textui/text_helpers.h"

namespace gk {

namespace {
PathPromptScreen ExternalProgramScreen(Platform& platform) {
  PathPromptScreen screen;
  const Text<79>& current = MapperSettings.ExternalProgram;
  screen.hideCursor = false;
  // After a failed attempt the setting holds the path that was not found, so the next screen shows
  // the credit line instead of a current program.
  if (FileExists(platform, current) && !current.Empty()) {
    screen.status = "Current program -> " + current.Str();
    screen.statusAttribute = 0x6F;
  } else {
    screen.status = kCreditLine;
    screen.statusHighlightCells = kCreditHighlightCells;
  }
  screen.heading = "Enter full path of external program";
  screen.headingColumn = 23;
  screen.example = "Example -> c:\\gorvash\\makemap.exe ";
  screen.exampleColumn = 24;
  screen.barColumn = 22;
  screen.barCells = 37;
  screen.maxLength = 71;
  return screen;
}
}  // namespace

void PromptExternalProgram(Platform& platform) {
  for (;;) {
    MapperSettings.ExternalProgram.Assign(
        ShowPathPrompt(platform, ExternalProgramScreen(platform)));
    if (MapperSettings.ExternalProgram.Empty()) return;
    if (FileExists(platform, MapperSettings.ExternalProgram)) {
      // The name follows from the accepted path: "c:\gorvash\makemap.exe" gives "MAKEMAP", at most
      // 8 characters.
      MapperSettings.ExternalProgramName.Assign(
          UpperCase(SplitPath(MapperSettings.ExternalProgram).name));
      return;
    }
    ShowCursor(platform, false);
    platform.console.GotoXY(33, 20);
    platform.console.WriteLine("File not found !");
    SetCellAttributes(platform, 33, 20, 24, 0x8C);
    PauseOnComplaint(platform);
  }
}

}  // namespace gk
