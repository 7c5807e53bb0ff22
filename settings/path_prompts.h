// The full-screen prompts for the paths the Mapper cannot do without, and the screen they share.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "textui/screen.h"

namespace gk {

// The full-screen prompts for the paths the Mapper cannot do without. Each
// insists until it has a usable answer; they change only their fields of
// the settings record and do not save it.

// Returns when GameDirectory holds "gk.exe"; an empty answer ends the
// program (exit code 0).
void PromptGameDirectory(Platform& platform);

// Returns when MapDirectory names an existing directory (created on
// request; an empty answer takes the game directory); MapRootDirectory
// then equals it.
void PromptMapDirectory(Platform& platform);

// Returns when ExternalProgram is empty (no external program) or names an
// existing file; ExternalProgramName is then its name without extension, in
// capitals.
void PromptExternalProgram(Platform& platform);

// What one path prompt shows on the screen all path prompts share: the
// title bar, a status line on row 25, two lines of text above a framed
// input field on row 11.
struct PathPromptScreen {
  bool hideCursor = true;  // while the screen is drawn
  std::string status{};    // row 25
  std::uint8_t statusAttribute = main_colour::kTitle;
  int statusHighlightCells = 0;  // cells from the status text's start lit in 6Fh
  std::string_view heading;      // row 7
  int headingColumn = 0;
  std::string_view example;  // row 8
  int exampleColumn = 0;
  int barColumn = 0;  // the bars behind both lines
  int barCells = 0;
};

// Draws the prompt afresh and reads the answer in the field (it starts
// empty).
std::string ShowPathPrompt(Platform& platform, const PathPromptScreen& screen);

// Shows a complaint on the prompt screen for the usual 2200 ms.
void PauseOnComplaint(Platform& platform);

}  // namespace gk
