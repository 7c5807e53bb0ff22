// What the browser asks the display to keep in view where only a window of
// its rows shows: the highlighted entry, its dialog and its boxes.
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/host_files.h"
#include "tests/usermaps/usermaps_fixture.h"

namespace gk::testing {
namespace {

// 185 maps on D: fill the 50-line layout.
class BrowserKeepInView : public UsermapsTest {
 protected:
  BrowserKeepInView() {
    for (int i = 0; i < 185; ++i) {
      std::string number = std::to_string(i);
      number.insert(0, 3 - number.size(), '0');
      WriteHostFile(emptyDrive.Path() / ("M" + number + ".MAP"), EmptyMap());
    }
    MapperSettings.MapDirectory = "D:";
    MapperSettings.MapRootDirectory = "D:";
  }

  int HighlightedRow() const { return CellOf(ListCursor, RowsPerColumn(MapList.Entries())).row; }
};

TEST_F(BrowserKeepInView, TheHighlightedEntryFollowsTheKeys) {
  NextShowing();
  Check([this] {
    EXPECT_EQ(machine.display.text.rows, 50);
    EXPECT_EQ(machine.display.keepInView.highlightRow, 2) << "the first entry";
  });
  Extended(scan::kEnd);
  Check([this] {
    EXPECT_EQ(ListCursor, 184);
    EXPECT_EQ(machine.display.keepInView.highlightRow, HighlightedRow());
    EXPECT_GT(HighlightedRow(), 25) << "below what 25 rows show";
    EXPECT_EQ(machine.display.keepInView.boxTop, 0);
  });
  ThenEsc();
  Browse();
}

// The Ins dialog is kept whole while it waits for the text, the error box
// while it shows; the next showing clears the screen and the box with it.
TEST_F(BrowserKeepInView, TheDialogAndTheErrorBoxAreKeptWhole) {
  WriteHostFile(emptyDrive.Path() / "M000.MAP", "not a map");
  NextShowing();
  Extended(scan::kEnd);
  Extended(scan::kInsert);
  Check([this] {
    EXPECT_EQ(machine.display.keepInView.boxTop, 24);
    EXPECT_EQ(machine.display.keepInView.boxBottom, 26);
    EXPECT_TRUE(machine.display.cursor.Visible());
  });
  Keys("last one");
  machine.PushKey(key::kEnter);
  NextShowing();
  Check([this] {
    EXPECT_EQ(machine.display.keepInView.boxTop, 0);
    EXPECT_EQ(ListCursor, 184);
    EXPECT_EQ(machine.display.keepInView.highlightRow, HighlightedRow());
  });
  Extended(scan::kHome);
  Extended(scan::AltLetter('I'));  // M000 is no map: the error box
  ThenEsc();
  std::vector<KeepInView> whileWaiting;
  machine.clock.AddListener(
      [&](std::uint64_t) { whileWaiting.push_back(machine.display.keepInView); });
  Browse();
  const bool boxKept =
      std::any_of(whileWaiting.begin(), whileWaiting.end(),
                  [](const KeepInView& k) { return k.boxTop == 24 && k.boxBottom == 26; });
  EXPECT_TRUE(boxKept);
  EXPECT_NE(DescriptionFile().find("last one"), std::string::npos);
}

}  // namespace
}  // namespace gk::testing
