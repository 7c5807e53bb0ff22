// The titles of the stock levels.
#pragma once

#include <string_view>

namespace gk {

// The title of a stock level: episodes "1" to "3", levels 1 to 7. Any other
// choice has no title and gives "none".
std::string_view StockLevelTitle(std::string_view episode, int level);

// Sets WarpTitle from the chosen episode and level. A stock level drops the
// usermap: a stock level and a usermap are never chosen together.
void UpdateWarpTitle();

}  // namespace gk
