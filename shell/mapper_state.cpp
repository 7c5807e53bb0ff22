// One call that puts every value of the system back as a fresh process has it.
#include "shell/mapper_state.h"

#include "ipx/ipx_channel.h"
#include "launch/game_start.h"
#include "settings/files/file_helpers.h"
#include "settings/session_state.h"
#include "shell/main_screen.h"
#include "usermaps/usermap_browser.h"
#include "video/vesa_modes.h"

namespace gk {

void ResetMapperState() {
  ResetFilesState();
  ResetVideoState();
  ResetIpxState();
  ResetSettingsState();
  ResetUsermapsState();
  ResetLaunchState();
  SavedPalette = Palette{};
}

}  // namespace gk
