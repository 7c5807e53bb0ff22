// Checks that the game may start, builds the game's and COMMIT's command
// lines and runs them.
#include "launch/game_start.h"

#include <cctype>

#include "ipx/ipx_channel.h"
#include "settings/files/current_directory.h"
#include "settings/key_value_file.h"
#include "settings/mapper_settings.h"
#include "settings/resolution_screen.h"
#include "settings/screen_message.h"
#include "settings/session_state.h"
#include "textui/bounded_text.h"
#include "textui/line_input.h"
#include "textui/screen.h"

namespace gk {

namespace {

// Every start runs the same course: clear the screen, settle what must be asked or written, join
// the option pieces into one command line, then enter the game directory and execute. Each piece
// carries its own leading space and is empty when it does not apply, so pieces join in any
// combination. The starts do not call PreLaunchCheck themselves; it has to run before them, with
// NetworkStart already set when the network game is meant.
constexpr std::uint8_t kYellow = 14;
constexpr std::uint8_t kWhite = 15;
constexpr std::uint32_t kAiNoticeMs = 1000;

// FakeMultiplayerAI: 0 never (and any other value), 1 always, 2 ask.
constexpr std::uint8_t kAlwaysAi = 1;
constexpr std::uint8_t kAskForAi = 2;

// The comparison is exact, so only the lower-case "none" counts as no choice besides an empty
// text.
bool Chosen(std::string_view value) {
  return !value.empty() && value != "none";
}

// The map option leads every command line.
std::string MapOption() {
  const auto& s = MapperSettings;
  // The name decides whether there is a map, but the path is what gets passed; " -map " takes six
  // of the 150 characters and leaves 144 for it.
  return Chosen(s.UsermapName) ? Text<150>(" -map " + s.UsermapPath.Str()).Str() : "";
}

// Skill, warp, no monsters and record demo, after what the start puts
// between them and the map.
std::string GameOptions() {
  const auto& s = MapperSettings;
  // " /s" fills three of the four characters, so one character of Skill fits: "3" gives " /s3".
  std::string options = Text<4>(" /s" + s.Skill.Str()).Str();
  // WarpTitle alone switches the warp on; Episode and Level only supply the values, as in " /v1
  // /l4".
  if (Chosen(WarpTitle)) options += Text<15>(" /v" + s.Episode.Str() + " /l" + s.Level.Str()).Str();
  if (s.NoMonsters != 0) options += " /m";
  if (s.RecordDemo != 0) options += " /r";
  return options;
}

// The Mapper's own parameters, each after one space; cut to 100 as each
// one is added. None when the first parameter is empty.
std::string ExtraParameters(Platform& platform) {
  const auto parameters = platform.process.Parameters();
  if (parameters.empty() || parameters.front().empty()) return {};
  Text<100> extra;
  // An empty parameter after the first still adds its space: "a", "", "b" give " a  b".
  for (const std::string& parameter : parameters) extra = extra.Str() + " " + parameter;
  return extra.Str();
}

// The pieces can outgrow this limit: a single-player line may reach 150 + 4 + 15 + 3 + 3 + 100 =
// 275 characters. The extra parameters stand last, so they are what the cut shortens.
std::string CommandLine(const std::string& options) {
  return Text<255>(options).Str();
}

void BeginStart(Platform& platform) {
  platform.console.ClearScreen();
  FadeInPending = true;
}

// The program names carry no path, so the directory is entered before Execute. The command line is
// an argument and therefore complete before the directory changes.
void RunFromGameDirectory(Platform& platform, std::string_view program,
                          const std::string& commandLine) {
  ShowCursor(platform, true);
  EnterDirectory(platform, MapperSettings.GameDirectory);
  platform.process.SetGameDirectory(MapperSettings.GameDirectory.Str());
  platform.process.Execute(program, commandLine);
}

// After the question the cursor still stands on its line, so two line feeds leave a blank line
// between; on a freshly cleared screen one is enough.
void ShowUsingAi(Platform& platform, std::string_view lineFeeds) {
  platform.console.SetForeground(kYellow);
  platform.console.Write(std::string(lineFeeds) + "\r     Using Fake Multiplayer AI !");
  platform.console.WriteLine();
  Pause(platform, kAiNoticeMs);
  platform.console.SetForeground(kWhite);
  platform.console.Write("\n\r");
  platform.console.WriteLine();
}

// Asks whether computer players join; Y or Z (a German keyboard's Y) say yes.
bool AskForComputerPlayers(Platform& platform) {
  ShowCursor(platform, true);
  platform.console.Write("\n\r  Do you want to use Fake Multiplayer AI ? [y/n] ");
  const std::uint8_t answer = ReadWholeKey(platform);
  const int upper = std::toupper(answer);
  const bool yes = upper == 'Y' || upper == 'Z';
  if (yes) ShowUsingAi(platform, "\n\n");
  platform.console.Write("\n\r");
  platform.console.WriteLine();
  return yes;
}

// The answer is returned and not stored in the settings, so with kAskForAi the question comes
// again at each start.
bool DecideComputerPlayers(Platform& platform) {
  switch (MapperSettings.FakeMultiplayerAI) {
    case kAskForAi:
      return AskForComputerPlayers(platform);
    case kAlwaysAi:
      ShowUsingAi(platform, "\n");
      return true;
    default:
      return false;
  }
}

std::string SinglePlayerCommandLine(Platform& platform) {
  return CommandLine(MapOption() + GameOptions() + ExtraParameters(platform));
}

std::string FakeMultiplayerCommandLine(Platform& platform, bool computerPlayers) {
  const std::string players = Text<4>(" /q" + MapperSettings.NumPlayers.Str()).Str();
  return CommandLine(MapOption() + players + " /tx" + GameOptions() +
                     (computerPlayers ? " /a" : "") + ExtraParameters(platform));
}

// GameType is matched by its exact text; any other value sends no /c option at all.
std::string NetworkCommandLine(Platform& platform) {
  const auto& type = MapperSettings.GameType;
  const std::string gameType = type == "Gorvash Match" ? " /c1"
                               : type == "Cooperative" ? " /c2"
                                                       : "";
  return CommandLine(MapOption() + gameType + " /tx" + GameOptions() + ExtraParameters(platform));
}

}  // namespace

void PreLaunchCheck(Platform& platform) {
  if (NetworkStart && !IpxPresent(platform)) {
    platform.console.SetAttribute(0x07);
    platform.console.ClearScreen();
    platform.console.Write("\n\n\r  IPX driver not loaded !\n\r");
    platform.console.WriteLine();
    EndProgram(platform, 0);
  }
  CheckConfiguredResolution(platform);
}

void StartSinglePlayer(Platform& platform) {
  BeginStart(platform);
  RunFromGameDirectory(platform, "gk.exe", SinglePlayerCommandLine(platform));
}

void StartFakeMultiplayer(Platform& platform) {
  BeginStart(platform);
  // Asked after BeginStart, whose clearing would otherwise wipe the question and the notice.
  const bool computerPlayers = DecideComputerPlayers(platform);
  RunFromGameDirectory(platform, "gk.exe", FakeMultiplayerCommandLine(platform, computerPlayers));
}

void StartNetworkGame(Platform& platform) {
  BeginStart(platform);
  // The full path is needed because the game directory is not current yet.
  ReplaceKeyLine(platform, MapperSettings.GameDirectory.Str() + "\\commit.dat",
                 "COMMTYPE =", "COMMTYPE = 3");
  RunFromGameDirectory(platform, "commit.exe", NetworkCommandLine(platform));
}

void ResetLaunchState() {
  NetworkStart = false;
}

}  // namespace gk
