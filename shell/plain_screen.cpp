/*
 * Lists the main settings without offering to edit them, then waits for one key that either ends
 * the program or hands control back to the caller. The settings reach the game's files while
 * drawing, but the Mapper's own file after the key.
 */
#include "shell/plain_screen.h"

#include <string>

#include "settings/current_directory.h"
#include "settings/mapper_settings.h"
#include "settings/player_network_settings.h"
#include "settings/session_state.h"
#include "textui/keys.h"
#include "textui/line_input.h"
#include "textui/screen.h"

namespace gk {

namespace {
void WriteValue(Platform& platform, int row, std::string_view label, std::string_view value) {
  WriteAt(platform, label, 4, row, 0x0A);
  WriteAt(platform, value, 26, row, 0x0F);
}
}  // namespace

void DrawPlainScreen(Platform& platform) {
  FlushKeyboard(platform);
  SyncPlayerAndNetworkSettings(platform);
  ShowCursor(platform, false);
  platform.console.SetAttribute(0x07);
  platform.console.ClearScreen();
  WriteTitleBar(platform, 1, 0x6E, "*** GORVASH KELBRUN Mapper v1.0 ***");
  const MapperSettingsRecord& s = MapperSettings;
  WriteValue(platform, 4, "Game directory", s.GameDirectory);
  // Shows the directory actually being browsed, which EnterMapDirectory sets, rather than the
  // stored setting.
  WriteValue(platform, 5, "Map directory", BrowseDirectory);
  WriteValue(platform, 7, "Player name", s.PlayerName);
  WriteValue(platform, 8, "Players", s.NumPlayers);
  WriteValue(platform, 9, "Socket", s.SocketNumber);
  WriteValue(platform, 10, "Game type", s.GameType);
  WriteTitleBar(platform, 25, 0x6E, "Esc: save and quit    any other key: restart Mapper");
}

void RunPlainScreenMenu(Platform& platform) {
  // Drops keys typed while the screen was being drawn, so that an old Esc cannot quit.
  FlushKeyboard(platform);
  const std::uint8_t pressed = platform.keyboard.ReadKey();
  // An extended key takes two reads; the second is consumed here so that its scan code is not
  // taken for the next key press.
  if (pressed == key::kExtended) platform.keyboard.ReadKey();
  SaveMapperSettings(platform);
  platform.console.SetAttribute(0x07);
  platform.console.ClearScreen();
  if (pressed != key::kEsc) return;
  ShowCursor(platform, true);
  EnterDirectory(platform, MapperDirectory);
  platform.process.Exit(0);
}

}  // namespace gk
