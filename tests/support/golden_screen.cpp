// Golden screens: the comparison and its readable difference.
#include "tests/support/golden_screen.h"

#include <algorithm>
#include <vector>

#include "platform/host/terminal/cp437.h"
#include "platform/virtual/screen_text.h"

namespace gk::testing {
namespace {

std::vector<std::string> LinesOf(std::string_view text) {
  // Drops just one line break, the one after a raw string's opening; a second one would count as
  // an empty row.
  if (!text.empty() && text.front() == '\n') text.remove_prefix(1);
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    // A last line without a line break makes find return npos, which min turns into the end of the
    // text. A closing line break adds no empty line: "a\n\nb\n" gives "a", "" and "b".
    const std::size_t end = std::min(text.find('\n', start), text.size());
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The UTF-8 characters of a line, so that marks stand under their cells.
std::vector<std::string> Characters(const std::string& line) {
  std::vector<std::string> characters;
  for (unsigned char c : line) {
    // UTF-8 continuation bytes have the form 10xxxxxx, so any other byte opens a new character:
    // the three bytes E2 94 80 of ─ become one entry. The empty check keeps back() valid when a
    // line begins with a continuation byte.
    if ((c & 0xC0) != 0x80 || characters.empty()) characters.emplace_back();
    characters.back().push_back(static_cast<char>(c));
  }
  return characters;
}

// The rows of `expected` and `actual` that differ, with a line of carets
// under the differing columns; empty when they agree.
std::string Difference(const char* what, std::string_view expected, std::string_view actual) {
  const std::vector<std::string> want = LinesOf(expected);
  const std::vector<std::string> got = LinesOf(actual);
  std::string report;
  for (std::size_t row = 0; row < std::max(want.size(), got.size()); ++row) {
    // A row that one side lacks is compared as an empty one, so extra rows are reported too.
    const std::string a = row < want.size() ? want[row] : "";
    const std::string b = row < got.size() ? got[row] : "";
    if (a == b) continue;
    const std::vector<std::string> x = Characters(a);
    const std::vector<std::string> y = Characters(b);
    std::string marks;
    for (std::size_t i = 0; i < std::max(x.size(), y.size()); ++i) {
      // Columns past the end of the shorter row count as different: "abc" against "abXY" gives two
      // blanks and two carets.
      const bool same = i < x.size() && i < y.size() && x[i] == y[i];
      marks.push_back(same ? ' ' : '^');
    }
    marks.erase(marks.find_last_not_of(' ') + 1);
    // All three prefixes are 11 columns wide, which puts the carets under the cells they mark.
    report += "  expected " + a + "\n  actual   " + b + "\n           " + marks + "\n";
  }
  return report.empty() ? "" : std::string(what) + " differ:\n" + report;
}

// A row's number as the screen dump writes it.
std::string RowLabel(int row) {
  // Pads to two digits, " 7|" and "25|", so that cells line up from row to row.
  return (row < 10 ? " " : "") + std::to_string(row) + "|";
}

}  // namespace

std::string ScreenPicture(const Display& display) {
  std::string picture;
  for (int row = 1; row <= display.text.rows; ++row) {
    std::string line;
    for (int column = 1; column <= kScreenColumns; ++column) {
      line += Cp437ToUtf8(CharAt(display, column, row));
    }
    // On a blank row find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole line is
    // erased and only the label stays. Cutting by bytes is harmless, as no multi-byte UTF-8
    // character contains a space byte.
    line.erase(line.find_last_not_of(' ') + 1);
    picture += RowLabel(row) + line + "\n";
  }
  return picture;
}

std::string AttributeMap(const Display& display, AttributeLegend legend) {
  std::string map;
  for (int row = 1; row <= display.text.rows; ++row) {
    std::string line;
    for (int column = 1; column <= kScreenColumns; ++column) {
      const std::uint8_t attribute = AttributeAt(display, column, row);
      // The first entry with the attribute wins if a legend lists it twice.
      const auto entry = std::find_if(legend.begin(), legend.end(), [&](const AttributeLetter& l) {
        return l.attribute == attribute;
      });
      line.push_back(entry != legend.end() ? entry->letter : '?');
    }
    line.erase(line.find_last_not_of(' ') + 1);
    map += RowLabel(row) + line + "\n";
  }
  return map;
}

::testing::AssertionResult ScreenMatches(const char*, const char*, const char*, const char*,
                                         const Display& display, std::string_view picture,
                                         std::string_view attributes, AttributeLegend legend) {
  const std::string shown = ScreenPicture(display);
  const std::string map = AttributeMap(display, legend);
  // Both comparisons run before the verdict, so one failure reports wrong characters and wrong
  // attributes together.
  const std::string report =
      Difference("Characters", picture, shown) + Difference("Attributes", attributes, map);
  if (report.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << report << "The screen:\n"
                                       << shown << "Its attributes:\n"
                                       << map;
}

}  // namespace gk::testing
