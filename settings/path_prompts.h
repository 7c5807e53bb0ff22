// The full-screen prompts for the paths the Mapper cannot do without, and the screen they share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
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

// The cells of the input field: columns 5 to 76, inside the input box.
inline constexpr int kPathFieldCells = 72;

// Draws the prompt afresh and reads the answer in the field (it starts
// empty).
std::string ShowPathPrompt(Platform& platform, const PathPromptScreen& screen);

// An answer of a path prompt as DOS names it. A host path ("/..." or
// "~/...") is turned into its DOS form through the drive table and the 8.3
// aliases; any other answer is a DOS path, kept as typed. One trailing
// separator is dropped.
struct PathAnswer {
  std::string dosPath;
  std::string hostPath;  // as typed, for a host path; empty for a DOS path
  // What the complaints show: the host path as typed, or the DOS path.
  const std::string& Shown() const { return hostPath.empty() ? dosPath : hostPath; }
};

// Shows the prompt and reads one answer. An answer that fills the whole
// field (it may have been cut), a host path that no drive holds, or one
// whose DOS form is longer than `longest` is refused with one line on the
// prompt screen: then nothing.
std::optional<PathAnswer> ReadPathAnswer(Platform& platform, const PathPromptScreen& screen,
                                         std::size_t longest);

// Shows a complaint on the prompt screen for the usual 2200 ms.
void PauseOnComplaint(Platform& platform);

}  // namespace gk
