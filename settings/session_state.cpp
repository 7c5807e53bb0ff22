// The state of the run besides the settings record.
#include "settings/session_state.h"

#include "settings/mapper_settings.h"

namespace gk {

void ResetMapperState() {
  MapperSettings = MapperSettingsRecord{};
  MapperDirectory = Text<67>{};
  BrowseDirectory = Text<67>{};
  FadeInPending = false;
  WarpTitle = Text<20>{};
  FirstPass = true;
}

}  // namespace gk
