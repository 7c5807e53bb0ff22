// The titles of the stock levels.
#include "shell/warp_title.h"

#include <array>

#include "settings/mapper_settings.h"
#include "settings/session_state.h"
#include "textui/text_helpers.h"

namespace gk {

namespace {
constexpr int kLevelsPerEpisode = 7;

// The game's names for its levels, episode by episode.
constexpr std::array<std::array<std::string_view, kLevelsPerEpisode>, 3> kStockLevelTitles{{
    {"Brinegate Docks", "Saltreach Quarry", "Tallowmark Works", "Old Kelbrun Ward",
     "Ashvane Cisterns", "Lanternfall Keep", "Gorvash Tollgate"},
    {"Quillmoss Ferry", "Harrowfen Kilns", "Sporewick Abbey", "Murkhollow Sluice",
     "Pellidor Orchards", "Veskel Bone Mill", "Fenmother's Bower"},
    {"Cinderstair Mines", "Orrowind Foundry", "Ironmoot Barracks", "Skelving Causeway",
     "Vaultward Archive", "Spire of Quenmar", "Gorvash Undercrypt"},
}};
}  // namespace

// Turns the one-character episode and the level, both counted from 1, into table indexes: episode
// "2" and level 3 give row 1, entry 2, "Sporewick Abbey".
std::string_view StockLevelTitle(std::string_view episode, int level) {
  // The length is tested first, so an empty episode is refused before its first character is read;
  // "12" is refused too.
  if (episode.size() != 1 || episode[0] < '1' || episode[0] > '3') return "none";
  if (level < 1 || level > kLevelsPerEpisode) return "none";
  return kStockLevelTitles[static_cast<std::size_t>(episode[0] - '1')]
                          [static_cast<std::size_t>(level - 1)];
}

void UpdateWarpTitle() {
  WarpTitle = StockLevelTitle(MapperSettings.Episode, TextToInt(MapperSettings.Level));
  // A choice without a title leaves the usermap alone. With a title, UsermapName is reset but
  // UsermapPath is not.
  if (!WarpTitle.Empty() && WarpTitle != "none") MapperSettings.UsermapName = "none";
}

}  // namespace gk
