// The full-screen path prompts: their shared screen, and the game, map and external-program
// prompts.
#include "settings/path_prompts.h"

#include <optional>

#include "settings/files/current_directory.h"
#include "settings/files/dos_path.h"
#include "settings/files/file_helpers.h"
#include "settings/mapper_settings.h"
#include "settings/screen_message.h"
#include "textui/credit_line.h"
#include "textui/line_input.h"
#include "textui/screen.h"
#include "textui/text_helpers.h"

namespace gk {

namespace {

// The cells of the input field: columns 5 to 76, inside the input box.
constexpr int kPathFieldCells = 72;

// An answer of a path prompt as DOS names it. A host path ("/..." or
// "~/...") is turned into its DOS form through the drive table and the 8.3
// aliases; any other answer is a DOS path, kept as typed.
struct PathAnswer {
  std::string dosPath;
  std::string hostPath;  // as typed, for a host path; empty for a DOS path
  // What the complaints show: the host path as typed, or the DOS path.
  const std::string& Shown() const { return hostPath.empty() ? dosPath : hostPath; }
};

// What a prompt asks for: a directory (stored without one trailing
// separator, at most 66 characters as DOS names it) or a program's file
// path (at most 79).
enum class PathKind { Directory, Program };

constexpr std::string_view kTitle = "*** GORVASH KELBRUN Mapper v1.0 ***";
// The longest DOS forms: a directory DOS can enter ("C:\" and 63), and a
// file path.
constexpr std::size_t kLongestDirectory = 66;
constexpr std::size_t kLongestProgram = 79;
// A row's text: the title bars hold 79 characters.
constexpr std::size_t kRowText = 79;

// A path shown within a line of `room` characters: its end, after "...",
// when the whole does not fit.
std::string FitPath(std::string_view path, std::size_t room) {
  if (path.size() <= room) return std::string(path);
  return "..." + std::string(path.substr(path.size() - (room - 3)));
}

// A line of text around a path, cut in the path so that it fits its row.
std::string LineWithPath(std::string_view before, std::string_view path, std::string_view after) {
  return std::string(before) + FitPath(path, kRowText - before.size() - after.size()) +
         std::string(after);
}

// The status line that shows the value a prompt starts from, highlighted.
void ShowCurrent(PathPromptScreen& screen, std::string_view label, std::string_view current) {
  screen.status = LineWithPath(label, current, "");
  screen.statusAttribute = main_colour::kTitleHighlight;
}

bool IsHostPath(std::string_view answer) {
  return answer.starts_with("/") || answer.starts_with("~/");
}

// A DOS answer without drive and root ("MAPS") names a directory below the
// current one, as DOS takes it, and is kept in full: as typed it would name
// another directory once another one is current.
std::string FullDosPath(Platform& platform, const std::string& typed) {
  if (typed.empty() || typed.starts_with('\\') || typed.find(':') != std::string::npos) {
    return typed;
  }
  std::string full = CurrentDirectoryPath(platform);
  if (!full.ends_with('\\')) full += '\\';
  return full + typed;
}

// Whether a drive holds a host path that has no DOS form: then a directory
// on its way is missing, which no drive setting mends.
bool DriveHoldsPathPrefix(Platform& platform, std::string_view hostPath) {
  for (std::size_t slash = hostPath.rfind('/'); slash != std::string_view::npos;
       slash = slash == 0 ? std::string_view::npos : hostPath.rfind('/', slash - 1)) {
    if (!platform.files.DosPathOf(hostPath.substr(0, slash + 1)).empty()) return true;
  }
  return false;
}

// A refusal on the prompt screen: one line on row 15, the error sound, and
// the pause.
void Refuse(Platform& platform, std::string_view line) {
  ShowCursor(platform, false);
  ErrorBuzz(platform);
  WriteTitleBar(platform, 15, 0x0C, line);
  Pause(platform, kRefusalPauseMs);
}

// The bar is coloured after the text is written, so its attribute replaces whatever the text was
// written with. The bar has its own column and width and can reach past the text on both sides.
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
  DrawDialogFrame(platform, 3, 10, 77, 12, main_colour::kPanel);
  WriteTextOnBar(platform, screen.heading, screen.headingColumn, 7, screen.barColumn,
                 screen.barCells, main_colour::kPanel);
  WriteTextOnBar(platform, screen.example, screen.exampleColumn, 8, screen.barColumn,
                 screen.barCells, 0x19);
  platform.console.GotoXY(5, 11);
  ShowCursor(platform, true);
  platform.console.SetBackground(1);
  std::string answer;
  ReadLine(platform, answer, kPathFieldCells);
  platform.console.SetBackground(0);
  return answer;
}

namespace {
// Shows the prompt and reads one answer. An answer that fills the whole
// field (it may have been cut), a host path that no drive holds, or one
// whose DOS form is longer than DOS allows is refused with one line on the
// prompt screen: then nothing.
std::optional<PathAnswer> ReadPathAnswer(Platform& platform, const PathPromptScreen& screen,
                                         PathKind kind) {
  const std::string typed = ShowPathPrompt(platform, screen);
  if (typed.size() >= static_cast<std::size_t>(kPathFieldCells)) {
    Refuse(platform, "The path fills the whole field and may be cut: type a shorter one");
    return std::nullopt;
  }
  const bool directory = kind == PathKind::Directory;
  PathAnswer answer;
  if (IsHostPath(typed)) {
    answer.hostPath = typed;
    if (directory && typed.size() > 2 && typed.back() == '/') answer.hostPath.pop_back();
    answer.dosPath = platform.files.DosPathOf(answer.hostPath);
    if (answer.dosPath.empty()) {
      Refuse(platform, LineWithPath(DriveHoldsPathPrefix(platform, answer.hostPath)
                                        ? "A folder on the way is missing: "
                                        : "Not found on any DOS drive: ",
                                    answer.hostPath, ""));
      return std::nullopt;
    }
  } else {
    answer.dosPath = FullDosPath(platform, typed);
  }
  if (directory) answer.dosPath = WithoutTrailingSeparator(answer.dosPath);
  const std::size_t longest = directory ? kLongestDirectory : kLongestProgram;
  if (answer.dosPath.size() > longest) {
    Refuse(platform,
           "Too long for DOS: at most " + std::to_string(longest) + " characters, as DOS names it");
    return std::nullopt;
  }
  return answer;
}
}  // namespace

void PauseOnComplaint(Platform& platform) {
  Pause(platform, kRefusalPauseMs);
}

namespace {
// The directory must come without a trailing backslash, since one is added here: "c:\games" is
// tested as "c:\games\gk.exe". An empty directory would test "\gk.exe" in the root of the current
// drive, so callers rule that out first.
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
    ShowCurrent(screen, "Current directory -> ", current.View());
  } else {
    screen.status = "Leave blank - if you don't know";
  }
  return screen;
}

// Never returns, so the loop in PromptGameDirectory goes on to its file test only with a non-empty
// answer.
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
    const auto answer =
        ReadPathAnswer(platform, GameDirectoryScreen(platform), PathKind::Directory);
    if (!answer) continue;
    MapperSettings.GameDirectory.Assign(answer->dosPath);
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
    ShowCurrent(screen, "Current directory -> ", current.View());
  } else {
    screen.status =
        LineWithPath("Leave blank if you want ", UpperCase(MapperSettings.GameDirectory), "");
  }
  return screen;
}

// Y and Z trade places between QWERTY and QWERTZ keyboards, so both letters count as yes. Any
// other key is a no.
bool IsYes(std::uint8_t key) {
  return key == 'y' || key == 'Y' || key == 'z' || key == 'Z';
}

// Offers to create the missing directory of the answer; true when it
// exists afterwards. A host path's directory is made under its host name,
// and the answer then takes the alias it got.
bool OfferToCreate(Platform& platform, PathAnswer& answer) {
  const std::string shown = answer.hostPath.empty() ? UpperCase(answer.dosPath) : answer.hostPath;
  ShowCursor(platform, false);
  ErrorBuzz(platform);
  WriteTitleBar(platform, 15, 0x0C, LineWithPath("Directory ", shown, " does not exist !"));
  WriteTitleBar(platform, 17, 0x0F, "Should I create it [y/n] ?");
  if (!IsYes(platform.keyboard.ReadKey())) return false;
  if (answer.hostPath.empty()) {
    if (platform.files.MakeDirectory(answer.dosPath) == kDosOk) return true;
  } else if (platform.files.MakeHostDirectory(answer.hostPath) == kDosOk) {
    answer.dosPath = platform.files.DosPathOf(answer.hostPath);
    return true;
  }
  ErrorBuzz(platform);
  WriteTitleBar(platform, 21, 0x0C, LineWithPath("Error: Could not create ", answer.Shown(), ""));
  PauseOnComplaint(platform);
  return false;
}
}  // namespace

void PromptMapDirectory(Platform& platform) {
  for (;;) {
    auto answer = ReadPathAnswer(platform, MapDirectoryScreen(platform), PathKind::Directory);
    if (!answer) continue;
    if (answer->dosPath.empty()) answer->dosPath = MapperSettings.GameDirectory.Str();
    if (DirectoryExists(platform, answer->dosPath) || OfferToCreate(platform, *answer)) {
      MapperSettings.MapDirectory.Assign(answer->dosPath);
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
                          .barCells = 37};
  const Text<79>& current = MapperSettings.ExternalProgram;
  if (FileExists(platform, current) && !current.Empty()) {
    ShowCurrent(screen, "Current program -> ", current.View());
  } else {
    screen.status = kCreditLine;
    screen.statusHighlightCells = kCreditHighlightCells;
  }
  return screen;
}
}  // namespace

void PromptExternalProgram(Platform& platform) {
  for (;;) {
    const auto answer =
        ReadPathAnswer(platform, ExternalProgramScreen(platform), PathKind::Program);
    if (!answer) continue;
    MapperSettings.ExternalProgram.Assign(answer->dosPath);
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
