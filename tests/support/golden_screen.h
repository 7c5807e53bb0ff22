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

// The characters of the screen: a row a line, numbered like the screen
// dump ("NN|"), each cell as the terminal shows its code page 437 glyph in
// UTF-8 (frames as ┌─┐ and ╔═╗), trailing blanks removed.
std::string ScreenPicture(const Display& display);

// The attribute map of the screen: a row a line, numbered like the screen
// dump, a legend letter a cell ('?' for an attribute the legend lacks),
// trailing blanks removed (give the background the letter ' ').
std::string AttributeMap(const Display& display, AttributeLegend legend);

// The screen shows the picture (as ScreenPicture prints it) in the attributes
// of the map. A raw string may start with a line break. On a difference the
// message names the rows that differ, marks the columns, and prints the
// whole screen as it is, ready to paste as the new golden.
// Written as EXPECT_SCREEN.
::testing::AssertionResult ScreenMatches(const char*, const char*, const char*, const char*,
                                         const Display& display, std::string_view picture,
                                         std::string_view attributes, AttributeLegend legend);

}  // namespace gk::testing

// EXPECT_SCREEN(machine.display, kPicture, kAttributes, kLegend): the legend
// a named AttributeLegend, as a macro argument cannot hold braces.
#define EXPECT_SCREEN(display, picture, attributes, legend) \
  EXPECT_PRED_FORMAT4(::gk::testing::ScreenMatches, display, picture, attributes, legend)
