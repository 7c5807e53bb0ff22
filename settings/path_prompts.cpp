// The full-screen path prompts: their shared screen, and the game, map and external-program
// prompts.
#include "settings/path_prompts.h"

#include "settings/credit_line.h"
#include "settings/files/dos_path.h"
#include "settings/files/file_helpers.h"
#include "settings/mapper_settings.h"
#include "settings/screen_message.h"
#include "textui/line_input.h"
#include "textui/screen.h"
#include "textui/text_helpers.h"

namespace gk {

namespace {

// The status line that shows the value a prompt starts from, highlighted.
void ShowCurrent(PathPromptScreen& screen, std::string_view label, std::string_view current) {
  screen.status = std::string(label) + std::string(current);
  screen.statusAttribute = main_colour::kTitleHighlight;
}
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
  FlushKeyboard(platform);
  platform.console.ClearScreen();
  if (screen.hideCursor) ShowCursor(platform, false);
  WriteTitleBar(platform, 1, main_colour::kTitle, kTitle);
  SetCellAttributes(platform, 27, 1, 15, main_colour::kTitleHighlight);
  WriteTitleBar(platform, 25, screen.statusAttribute, screen.status);
  if (screen.statusHighlightCells > 0) {
    const int statusColumn = 40 - static_cast<int>(screen.status.size()) / 2;
    SetCellAttributes(platform, statusColumn, 25, screen.statusHighlightCells,
                      main_colour::kTitleHighlight);
  }
  DrawDoubleFrame(platform, 3, 10, 77, 12, main_colour::kPanel);
  WriteTextOnBar(platform, screen.heading, screen.headingColumn, 7, screen.barColumn,
                 screen.barCells, main_colour::kPanel);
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

namespace {
bool HoldsGame(Platform& platform, std::string_view directory) {
  return FileExists(platform, std::string(directory) + "\\gk.exe");
}

PathPromptScreen GameDirectoryScreen(Platform& platform) {
  PathPromptScreen screen{.heading = "Enter full path of Gorvash Kelbrun",
                          .headingColumn = 24,
                          .example = "Example -> c:\\games\\gorvash",
                          .exampleColumn = 27,
                          .barColumn = 23,
                          .barCells = 36};
  const Text<67>& current = MapperSettings.GameDirectory;
  if (!current.Empty() && HoldsGame(platform, current)) {
    ShowCurrent(screen, "Current directory -> ", current);
  } else {
    screen.status = "Leave blank - if you don't know";
  }
  return screen;
}

[[noreturn]] void EndOnEmptyAnswer(Platform& platform) {
  platform.console.SetForeground(7);
  platform.console.ClearScreen();
  WriteClearedScreenMessage(platform, "  You shouldn't drink too much whiskey, when you play !");
  platform.console.WriteLine();
  EndProgram(platform, 0);
}
}  // namespace

void PromptGameDirectory(Platform& platform) {
  for (;;) {
    MapperSettings.GameDirectory.Assign(
        WithoutTrailingSeparator(ShowPathPrompt(platform, GameDirectoryScreen(platform))));
    if (MapperSettings.GameDirectory.Empty()) EndOnEmptyAnswer(platform);
    if (HoldsGame(platform, MapperSettings.GameDirectory)) return;
    ShowCursor(platform, false);
    ErrorBuzz(platform);
    platform.console.GotoXY(30, 15);
    platform.console.WriteLine("GK.EXE not found !");
    SetCellAttributes(platform, 30, 15, 29, 0x8C);
    PauseOnComplaint(platform);
  }
}

namespace {
PathPromptScreen MapDirectoryScreen(Platform& platform) {
  PathPromptScreen screen{.heading = "Enter full path of the MAPS",
                          .headingColumn = 27,
                          .example = "Example -> c:\\gorvash\\maps",
                          .exampleColumn = 28,
                          .barColumn = 26,
                          .barCells = 29};
  const Text<67>& current = MapperSettings.MapRootDirectory;
  // DirectoryExists comes first: an existing root becomes current.
  if (DirectoryExists(platform, current) && !current.Empty()) {
    ShowCurrent(screen, "Current directory -> ", current);
  } else {
    screen.status = "Leave blank if you want " + UpperCase(MapperSettings.GameDirectory);
  }
  return screen;
}

bool IsYes(std::uint8_t key) {
  return key == 'y' || key == 'Y' || key == 'z' || key == 'Z';
}

// Offers to create the missing MapDirectory; true when it exists afterwards.
bool OfferToCreate(Platform& platform) {
  const std::string directory = MapperSettings.MapDirectory.Str();
  ShowCursor(platform, false);
  ErrorBuzz(platform);
  WriteTitleBar(platform, 15, 0x0C, "Directory " + UpperCase(directory) + " does not exist !");
  WriteTitleBar(platform, 17, 0x0F, "Should I create it [y/n] ?");
  if (!IsYes(platform.keyboard.ReadKey())) return false;
  if (platform.files.MakeDirectory(directory) == kDosOk) return true;
  ErrorBuzz(platform);
  WriteTitleBar(platform, 21, 0x0C, "Error: Could not create " + directory);
  PauseOnComplaint(platform);
  return false;
}
}  // namespace

void PromptMapDirectory(Platform& platform) {
  for (;;) {
    const std::string answer =
        WithoutTrailingSeparator(ShowPathPrompt(platform, MapDirectoryScreen(platform)));
    MapperSettings.MapDirectory.Assign(answer.empty() ? MapperSettings.GameDirectory.View()
                                                      : answer);
    if (DirectoryExists(platform, MapperSettings.MapDirectory) || OfferToCreate(platform)) {
      MapperSettings.MapRootDirectory = MapperSettings.MapDirectory.View();
      return;
    }
  }
}

namespace {
PathPromptScreen ExternalProgramScreen(Platform& platform) {
  PathPromptScreen screen{.hideCursor = false,
                          .heading = "Enter full path of external program",
                          .headingColumn = 23,
                          .example = "Example -> c:\\gorvash\\makemap.exe ",
                          .exampleColumn = 24,
                          .barColumn = 22,
                          .barCells = 37,
                          .maxLength = 71};
  const Text<79>& current = MapperSettings.ExternalProgram;
  if (FileExists(platform, current) && !current.Empty()) {
    ShowCurrent(screen, "Current program -> ", current);
  } else {
    screen.status = kCreditLine;
    screen.statusHighlightCells = kCreditHighlightCells;
  }
  return screen;
}
}  // namespace

void PromptExternalProgram(Platform& platform) {
  for (;;) {
    MapperSettings.ExternalProgram.Assign(
        ShowPathPrompt(platform, ExternalProgramScreen(platform)));
    if (MapperSettings.ExternalProgram.Empty()) return;
    if (FileExists(platform, MapperSettings.ExternalProgram)) {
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
