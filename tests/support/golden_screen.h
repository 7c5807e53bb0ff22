// Golden screens: a whole text screen compared with its expected picture and attribute map.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/display.h"

namespace gk::testing {

// A letter of an attribute map and the attribute it stands for.
struct AttributeLetter {
  char letter;
  std::uint8_t attribute;
};
using AttributeLegend = std::initializer_list<AttributeLetter>;

// The attribute map of the screen: a row a line, numbered like the screen
// dump, a legend letter a cell ('?' for an attribute the legend lacks),
// trailing blanks removed (give the background the letter ' ').
std::string AttributeMap(const Display& display, AttributeLegend legend);

// The screen shows the picture (as ScreenDump prints it) in the attributes
// of the map. A raw string may start with a line break. On a difference the
// message names the rows that differ, marks the columns, and prints the
// whole screen as it is, ready to paste as the new golden.
::testing::AssertionResult ScreenIs(const Display& display, std::string_view picture,
                                    std::string_view attributes, AttributeLegend legend);

}  // namespace gk::testing
