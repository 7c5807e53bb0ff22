// The main menu: its key table, the commands that edit one launch option, the starts, and quitting.
#include "shell/main_menu.h"

#include <array>
#include <string>

#include "ipx/ipx_channel.h"
#include "ipx/map_transfer.h"
#include "launch/external_program.h"
#include "launch/game_start.h"
#include "mapfile/map_file.h"
#include "mapfile/map_preview.h"
#include "mapfile/map_statistics.h"
#include "platform/keyboard.h"
#include "settings/commit_file.h"
#include "settings/files/current_directory.h"
#include "settings/files/dos_path.h"
#include "settings/files/file_helpers.h"
#include "settings/key_value_file.h"
#include "settings/macro_editor.h"
#include "settings/mapper_settings.h"
#include "settings/player_network_settings.h"
#include "settings/resolution_screen.h"
#include "settings/screen_message.h"
#include "settings/session_state.h"
#include "shell/help_screen.h"
#include "shell/main_screen.h"
#include "shell/options_screen.h"
#include "shell/status_line.h"
#include "shell/warp_title.h"
#include "textui/line_input.h"
#include "textui/screen.h"
#include "textui/text_helpers.h"
#include "usermaps/usermap_browser.h"

namespace gk {

namespace {

using namespace main_colour;

constexpr std::string_view kDefaultPlayerName = "Nobody";
// Needs exactly kSocketDigits characters, as it replaces a short entry whole.
constexpr std::string_view kDefaultSocketDigits = "8849";
constexpr int kSocketDigits = 4;
constexpr std::string_view kGorvashMatch = "Gorvash Match";
constexpr std::string_view kCooperative = "Cooperative";

std::string GameFile(std::string_view name) {
  return MapperSettings.GameDirectory.Str() + "\\" + std::string(name);
}

// True for exactly one character within the range, ends included. The zero character of an
// extended key fails for the digit ranges used here.
bool OneOf(std::string_view answer, char first, char last) {
  return answer.size() == 1 && answer[0] >= first && answer[0] <= last;
}

void RemoveTrailingSpaces(std::string& text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
}

// A single-key answer at (column, row). A key without a character answers
// with the zero character, and its scan code is dropped: left waiting, the
// menu would take it for a command letter (the Right arrow's for M).
std::string ReadAnswerKey(Platform& platform, int column, int row) {
  std::string answer = ReadKeyAt(platform, column, row, kValue);
  if (answer[0] == static_cast<char>(key::kExtended)) platform.keyboard.ReadKey();
  return answer;
}

void WriteCommitLine(Platform& platform, std::string_view lineKey, const std::string& line) {
  // The file has to be there before a line in it can be replaced.
  EnsureCommitFile(platform);
  ReplaceKeyLine(platform, GameFile("commit.dat"), lineKey, line);
}

void SwitchOption(Platform& platform, std::uint8_t& option, int row) {
  ToggleClick(platform);
  option = option != 0 ? 0 : 1;
  PutChar(platform, 46, row, kLabel, option != 0 ? "*" : " ");
}

// The commands that change one launch option and redraw only that value on
// the main screen. The player name, the number of players and the socket
// also reach the game's and COMMIT's files at once.
void EditPlayerName(Platform& platform) {
  WritePadded(platform, std::string(10, ' '), 26, 5, kValue);
  ShowCursor(platform, true);
  std::string name;
  InputField(platform, 26, 5, kValue, name, 10);
  if (name.empty()) name = kDefaultPlayerName;
  RemoveTrailingSpaces(name);
  MapperSettings.PlayerName = name;
  ShowCursor(platform, false);
  const std::string config = GameFile("gorvash.cfg");
  // The config is tested again at this point because the line below rewrites it; without it the
  // program ends.
  if (!FileExists(platform, config)) EndGameConfigNotFound(platform);
  // ApplyLaunchDefaults finds the name by the text PlayerName = " and drops the last character as
  // the closing quote, so spacing and quotes must stay as they are here.
  ReplaceKeyLine(platform, config, "PlayerName", "PlayerName = \"" + name + "\"");
  // Clears all ten cells of the input field before the name is drawn, so a short name leaves no
  // field colour behind it.
  WritePadded(platform, std::string(10, ' '), 26, 5, kPanel);
  WritePadded(platform, MapperSettings.PlayerName, 26, 5, kValue);
}

void EditNumPlayers(Platform& platform) {
  ShowCursor(platform, true);
  const std::string previous = MapperSettings.NumPlayers.Str();
  WritePadded(platform, " ", 26, 7, kValue);
  const std::string answer = ReadAnswerKey(platform, 26, 7);
  // An answer outside 2 to 8, such as '9' or an arrow key, keeps the previous number. That number
  // is still written to the file, which brings the file into line with the settings.
  MapperSettings.NumPlayers = OneOf(answer, '2', '8') ? answer : previous;
  WriteCommitLine(platform, "NUMPLAYERS =", "NUMPLAYERS = " + MapperSettings.NumPlayers.Str());
  WritePadded(platform, MapperSettings.NumPlayers, 26, 7, kValue);
  ShowCursor(platform, false);
}

void EditSocketNumber(Platform& platform) {
  // The "0x" stays on the screen and input starts two columns on, at 28, with room for four
  // digits.
  WritePadded(platform, "0x    ", 26, 9, kValue);
  ShowCursor(platform, true);
  std::string digits;
  InputField(platform, 28, 9, kValue, digits, kSocketDigits);
  // A short entry is not padded: "12" gives 0x8849, not 0x0012.
  if (digits.size() < kSocketDigits) digits = kDefaultSocketDigits;
  MapperSettings.SocketNumber = "0x" + digits;
  ShowCursor(platform, false);
  WriteCommitLine(platform, "SOCKETNUMBER", "SOCKETNUMBER = " + MapperSettings.SocketNumber.Str());
  WritePadded(platform, MapperSettings.SocketNumber, 26, 9, kValue);
}

void SwitchGameType(Platform& platform) {
  if (MapperSettings.GameType == kGorvashMatch) {
    // The longer name fills 13 cells and "Cooperative" 11, so the field is blanked before the
    // shorter one is drawn. In the other direction the new name covers the old one.
    WritePadded(platform, std::string(13, ' '), 24, 11, kPanel);
    MapperSettings.GameType = kCooperative;
  } else if (MapperSettings.GameType == kCooperative) {
    MapperSettings.GameType = kGorvashMatch;
  } else {
    return;  // a damaged settings file: left as it is
  }
  WritePadded(platform, MapperSettings.GameType, 24, 11, kValue);
}

void EditSkill(Platform& platform) {
  ShowCursor(platform, true);
  WritePadded(platform, " ", 55, 11, kValue);
  const std::string answer = ReadAnswerKey(platform, 55, 11);
  // Anything outside 1 to 5 sets skill 1, unlike the number of players, which keeps its old value.
  MapperSettings.Skill = OneOf(answer, '1', '5') ? answer : "1";
  WritePadded(platform, MapperSettings.Skill, 55, 11, kValue);
  ShowCursor(platform, false);
}

void ChooseStockLevel(Platform& platform) {
  // Row 6, where the chosen level's title stands, serves as the input line for both questions. It
  // is blanked before and after them, and the title is drawn there again at the end.
  const std::string inputLine(22, ' ');
  ShowCursor(platform, true);
  WritePadded(platform, inputLine, 41, 6, kPanel);
  WritePadded(platform, "Episode:", 41, 6, kPanel);
  WritePadded(platform, " ", 50, 6, kValue);
  MapperSettings.Episode = ReadAnswerKey(platform, 50, 6);
  WritePadded(platform, MapperSettings.Episode, 50, 6, kValue);
  WritePadded(platform, "Level:", 54, 6, kPanel);
  WritePadded(platform, " ", 61, 6, kValue);
  std::string level = ReadAnswerKey(platform, 61, 6);
  // A space as the answer becomes an empty level.
  RemoveTrailingSpaces(level);
  MapperSettings.Level = level;
  WritePadded(platform, "  ", 61, 6, kPanel);
  WritePadded(platform, MapperSettings.Level, 61, 6, kValue);
  WritePadded(platform, inputLine, 41, 6, kPanel);
  ShowCursor(platform, false);
  // Has to follow both answers, and the drawing below relies on the title it sets.
  UpdateWarpTitle();
  DrawCentredChoice(platform, WarpTitle, 6);
  if (WarpTitle != "none") {
    // The name is centred, so the ends of a longer earlier one would show beside it if the field
    // were not blanked.
    WritePadded(platform, std::string(23, ' '), 41, 9, kPanel);
    DrawCentredChoice(platform, MapperSettings.UsermapName, 9);
  }
}

void SwitchNoMonsters(Platform& platform) {
  // The last argument is the screen row of the option's mark; it must match where the main screen
  // shows that option.
  SwitchOption(platform, MapperSettings.NoMonsters, 13);
}
void SwitchRecordDemo(Platform& platform) {
  SwitchOption(platform, MapperSettings.RecordDemo, 15);
}

constexpr std::uint8_t kFadeOutSteps = 60;
constexpr std::uint8_t kLightGreyOnBlack = 0x07;

// Esc in the main menu: saves the settings, fades the screen to black,
// clears it, brings the colours back and ends the program with exit code 0
// through Process::Exit, which does not return.
void QuitMapper(Platform& platform) {
  SaveMapperSettings(platform);
  ReadPalette(platform, SavedPalette, 0, 255);
  FadeOut(platform, SavedPalette, 0, 255, kFadeOutSteps);
  platform.console.SetAttribute(kLightGreyOnBlack);
  platform.console.ClearScreen();
  WritePalette(platform, SavedPalette, 0, 255);
  ShowCursor(platform, true);
  EnterDirectory(platform, MapperDirectory);
  platform.process.Exit(0);
}

// Stay lets the menu read its next key. Leave makes RunMainMenu return, after which the main loop
// asks whether to restart.
enum class MenuResult { Stay, Leave };

// A command edits in place and stays, or starts a program and leaves.
template <void (*Edit)(Platform&)>
MenuResult Stay(Platform& platform) {
  Edit(platform);
  return MenuResult::Stay;
}

MenuResult Quit(Platform& platform) {
  // QuitMapper ends in process.Exit, so the Leave below would count only if that call came back.
  QuitMapper(platform);
  return MenuResult::Leave;
}

// A command with a screen of its own, after which the main screen is drawn again.
template <void (*Show)(Platform&)>
MenuResult ShowThenRedraw(Platform& platform) {
  Show(platform);
  DrawMainScreen(platform);
  return MenuResult::Stay;
}

// A selected usermap must be a map file before anything uses it.
bool CheckUsermapUsable(Platform& platform) {
  const auto& settings = MapperSettings;
  // "none" stands for no usermap and passes without a file being looked at. Callers that need a
  // map must therefore test for "none" themselves.
  if (settings.UsermapName == "none" || IsValidMapFile(platform, settings.UsermapPath)) return true;
  ShowStatusAlert(platform, settings.UsermapName.Str() + " is not a Gorvash Kelbrun map !");
  return false;
}

// F2 and F3: the settings saved, the map and the resolution checked.
template <void (*Start)(Platform&)>
MenuResult StartGame(Platform& platform) {
  // Saving comes before the checks, so a refused start has still stored the options.
  SaveMapperSettings(platform);
  if (!CheckUsermapUsable(platform)) return MenuResult::Stay;
  PreLaunchCheck(platform);
  Start(platform);
  return MenuResult::Leave;
}

// The question when the map has fewer start points of the game's kind than
// there are players (the map's own start counts as one); empty when it has
// enough.
std::string StartPointQuestion(Platform& platform) {
  // With 4 players and one deathmatch start counted in the map, 1 + 1 = 2 is below 4 and the
  // question names 2 starts. A game type other than the two tested gives no question.
  const auto& settings = MapperSettings;
  const MapStatistics statistics = CountMapObjects(platform, settings.UsermapPath);
  const int players = TextToInt(settings.NumPlayers);
  const int deathmatch = statistics.deathmatchStarts + 1;
  const int cooperative = statistics.cooperativeStarts + 1;
  if (deathmatch < players && settings.GameType == "Gorvash Match") {
    return "Map has only " + IntToText(static_cast<std::int16_t>(deathmatch)) +
           " Gorvash Match starts.  Continue [y/n] ?";
  }
  if (cooperative < players && settings.GameType == "Cooperative") {
    return "Map has only " + IntToText(static_cast<std::int16_t>(cooperative)) +
           " Coop starts.  Continue [y/n] ?";
  }
  return {};
}

// Any answer but "n" goes on.
bool PlayerGoesOn(Platform& platform, const std::string& question) {
  ErrorBuzz(platform);
  WriteTitleBar(platform, 25, 0xE4, question);
  Pause(platform, kRefusalPauseMs);
  WriteTitleBar(platform, 25, 0x64, question);
  const std::uint8_t answer = ReadWholeKey(platform);
  return answer != 'n' && answer != 'N';
}

// F4: as F2, with the IPX driver required and the start points counted.
MenuResult NetworkGame(Platform& platform) {
  SaveMapperSettings(platform);
  NetworkStart = true;
  // The checks sit in a lambda that is called at once, so all its early returns still pass the
  // line that clears NetworkStart. Checks added here should stay inside it.
  const auto goOn = [&platform] {
    if (!CheckUsermapUsable(platform)) return false;
    PreLaunchCheck(platform);
    // Without a usermap there is no file in which to count start points.
    if (MapperSettings.UsermapName == "none") return true;
    const std::string question = StartPointQuestion(platform);
    if (question.empty() || PlayerGoesOn(platform, question)) return true;
    // The question has overwritten the bottom bar, and after a refusal the menu goes on with the
    // same screen.
    RestoreStatusLine(platform);
    return false;
  }();
  NetworkStart = false;
  if (!goOn) return MenuResult::Stay;
  StartNetworkGame(platform);
  return MenuResult::Leave;
}

MenuResult ExternalProgram(Platform& platform) {
  RunExternalProgram(platform);
  return MenuResult::Leave;
}

// U: the browser's choice becomes the usermap, which drops the stock level.
MenuResult ChooseUsermap(Platform& platform) {
  // The browser is handed the help screen as a function, so it can show the help without depending
  // on this module.
  BrowseUsermaps(platform, ShowHelpScreen);
  MapperSettings.UsermapName = BrowserMapName.View();
  // An empty name or "none" means no map was chosen, and the episode then keeps its value.
  if (!MapperSettings.UsermapName.Empty() && MapperSettings.UsermapName != "none") {
    MapperSettings.Episode = "9";
  }
  DrawMainScreen(platform);
  return MenuResult::Stay;
}

// Gives the statistics the signature LookAtUsermap expects and clears the main screen away first.
void ShowStatisticsScreen(Platform& platform, std::string_view path) {
  platform.console.ClearScreen();
  ShowMapStatistics(platform, path);
}

// Tab and ALT-I: a look at the selected usermap, then the main screen again.
template <void (*Look)(Platform&, std::string_view)>
MenuResult LookAtUsermap(Platform& platform) {
  // Tested before CheckUsermapUsable, which accepts "none". The main screen is redrawn only after
  // a look, as the alerts leave it standing.
  if (MapperSettings.UsermapName == "none") {
    ShowStatusAlert(platform, "No Map selected !");
  } else if (CheckUsermapUsable(platform)) {
    Look(platform, MapperSettings.UsermapPath);
    DrawMainScreen(platform);
  }
  return MenuResult::Stay;
}

// ALT-S: the selected usermap to another Mapper, from its own directory,
// which stays the current one. It is not validated for sending; a file
// that cannot be read is refused rather than ending the Mapper.
MenuResult SendUsermap(Platform& platform) {
  constexpr std::uint8_t kSendingBar = 0xEF;
  if (!IpxPresent(platform)) {
    ShowStatusAlert(platform, "IPX not loaded !");
  } else if (MapperSettings.UsermapName == "none") {
    ShowStatusAlert(platform, "No Map selected !");
  } else {
    // The directory is made current and the file is then named without it: C:\MAPS\A.MAP is sent
    // as A.MAP from C:\MAPS. The extension brings its own dot, since the two parts are joined
    // without one.
    const PathParts parts = SplitPath(MapperSettings.UsermapPath);
    EnterDirectory(platform, WithoutTrailingSeparator(parts.directory));
    const std::string fileName = parts.name + parts.extension;
    // Checked after the directory change, because the bare name is looked up in the current
    // directory.
    if (!FileReadable(platform, fileName)) {
      ShowStatusAlert(platform, "Cannot read " + fileName + " !");
      return MenuResult::Stay;
    }
    WriteTitleBar(platform, 25, kSendingBar, "Sending: " + fileName);
    OpenIpxChannel(platform);
    SendMapFile(platform, fileName, true);
    RestoreStatusLine(platform);
  }
  return MenuResult::Stay;
}

struct MenuKey {
  bool extended;      // the code is the scan code behind a zero character
  std::uint8_t code;  // upper case for letters
  MenuResult (*command)(Platform&);
};

// Every key of the main menu.
constexpr std::array kMenuKeys{
    MenuKey{false, key::kEsc, Quit},
    MenuKey{true, scan::kF1, ShowThenRedraw<ShowHelpScreen>},
    MenuKey{true, scan::kF2, StartGame<StartSinglePlayer>},
    MenuKey{true, scan::kF3, StartGame<StartFakeMultiplayer>},
    MenuKey{true, scan::kF4, NetworkGame},
    MenuKey{false, 'N', Stay<EditPlayerName>},
    MenuKey{false, 'P', Stay<EditNumPlayers>},
    MenuKey{false, 'S', Stay<EditSocketNumber>},
    MenuKey{false, 'T', Stay<SwitchGameType>},
    MenuKey{false, 'K', Stay<EditSkill>},
    MenuKey{false, 'W', Stay<ChooseStockLevel>},
    MenuKey{false, 'M', Stay<SwitchNoMonsters>},
    MenuKey{false, 'D', Stay<SwitchRecordDemo>},
    MenuKey{false, 'C', Stay<OptionsScreen>},
    MenuKey{false, 'O', ShowThenRedraw<EditMacros>},
    MenuKey{false, 'R', ShowThenRedraw<SelectResolution>},
    MenuKey{false, 'E', ExternalProgram},
    MenuKey{false, 'U', ChooseUsermap},
    MenuKey{false, key::kTab, LookAtUsermap<PreviewMap>},
    MenuKey{true, scan::AltLetter('I'), LookAtUsermap<ShowStatisticsScreen>},
    MenuKey{true, scan::AltLetter('S'), SendUsermap},
};

// Only a to z change: 'n' is 110 and gives 110 - 97 + 65 = 78, 'N'. Digits, Esc and Tab pass
// through.
std::uint8_t UpperCaseLetter(std::uint8_t code) {
  return code >= 'a' && code <= 'z' ? static_cast<std::uint8_t>(code - 'a' + 'A') : code;
}

// Both fields must match, since a scan code can equal a letter: the Right arrow's is 77, the code
// of 'M'. An unbound key gives null, and were a key listed twice, the first entry would win. The
// pointer stays valid, as the table is constant.
const MenuKey* FindMenuKey(bool extended, std::uint8_t code) {
  for (const MenuKey& entry : kMenuKeys) {
    if (entry.extended == extended && entry.code == code) return &entry;
  }
  return nullptr;
}

}  // namespace

void RunMainMenu(Platform& platform) {
  // Drops keys typed before the menu was ready, so they do not run as commands.
  FlushKeyboard(platform);
  for (;;) {
    std::uint8_t code = platform.keyboard.ReadKey();
    const bool extended = code == key::kExtended;
    // An extended key arrives as zero and then its scan code. The scan code skips the
    // upper-casing, which would turn a value from 97 to 122 into another key's code.
    code = extended ? platform.keyboard.ReadKey() : UpperCaseLetter(code);
    const MenuKey* entry = FindMenuKey(extended, code);
    if (entry != nullptr && entry->command(platform) == MenuResult::Leave) return;
    // Runs after the command has finished. The help screen, opened by the extended key F1, can
    // leave the scan code of its closing key waiting, and this keeps the menu from reading it as a
    // letter.
    if (extended) FlushKeyboard(platform);
  }
}

}  // namespace gk
