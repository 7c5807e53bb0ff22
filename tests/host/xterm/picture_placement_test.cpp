// The preview's picture in real terminals of other fonts: within xterm's sixel limit, centred,
// black around it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "tests/host/xterm/preview_pictures.h"
#include "tests/support/mapper_machine.h"
#include "tools/mapbuilder/demo_maps.h"

namespace gk::test {
namespace {

constexpr Rgb kBrown{0xAA, 0x55, 0x00};
constexpr Rgb kRed{0xAA, 0x00, 0x00};
constexpr Rgb kBlack{0, 0, 0};

// The window of the real Mapper with the browser's cursor on ARENA.MAP.
class MapperWindow {
 public:
  MapperWindow(XTerminalKind kind, int fontSize, int columns = 80, int rows = 25) {
    if (!machine_.Problem().empty()) {
      problem_ = machine_.Problem();
      return;
    }
    arena_ = mapbuilder::ArenaMap();
    if (!arena_.WriteTo(machine_.GameDirectory().parent_path() / "MAPS" / "ARENA.MAP")) {
      problem_ = "cannot write the map";
      return;
    }
    terminal_ = std::make_unique<XTerminal>(
        XTerminal::Options{.kind = kind,
                           .columns = columns,
                           .rows = rows,
                           .program = machine_.Binary().string(),
                           .arguments = {},
                           .workingDirectory = machine_.GameDirectory().string(),
                           .environment = {"COLORTERM=truecolor"},
                           .fontSize = fontSize});
    problem_ = terminal_->Problem();
  }

  const std::string& Problem() const { return problem_; }
  XTerminal& Terminal() { return *terminal_; }
  const mapbuilder::MapBuilder& Arena() const { return arena_; }

  // The main screen, the browser, the cursor on the map: true when all came.
  bool OpenBrowserOnTheMap() {
    XTerminal& terminal = *terminal_;
    if (!terminal.WaitFor(
            [&](const RgbImage& image) { return Near(terminal.CellColour(image, 1, 1), kBrown); },
            15s)) {
      return false;
    }
    if (!terminal.TypeKeys({"u"})) return false;
    if (!terminal.WaitFor(
            [&](const RgbImage& image) { return Near(terminal.CellColour(image, 1, 2), kRed); })) {
      return false;
    }
    return terminal.TypeKeys({"Down"}) && terminal.WaitFor([&](const RgbImage& image) {
      return Near(terminal.CellColour(image, 1, 3), kRed);
    });
  }

 private:
  gk::pty::MapperMachine machine_;
  mapbuilder::MapBuilder arena_;
  std::unique_ptr<XTerminal> terminal_;
  std::string problem_;
};

// Waits up to 15 s for the window to show the picture as the renderer places
// it for those properties; the last comparison is left in difference.
bool ShowsPicture(XTerminal& terminal, const Framebuffer& picture,
                  const TerminalProperties& properties, Difference& difference) {
  return terminal
      .WaitFor(
          [&](const RgbImage& image) {
            difference = Compare(image, picture, properties);
            return difference.pixels == 0;
          },
          15s)
      .has_value();
}

struct PlacementCase {
  const char* name;
  XTerminalKind kind;
  int fontSize;
  int columns;
  int rows;
  int scale;  // the whole factor the picture takes in that window; 0: below 1x
};

void PrintTo(const PlacementCase& c, std::ostream* os) {
  *os << c.name;
}

// xterm at font size 26: 2x would fit the window but not the sixel limit.
constexpr PlacementCase kXtermFont26{"XtermVt340_font26", XTerminalKind::XtermVt340, 26, 80, 25, 1};
// kitty at font size 24: 951 pixel rows, just too few for 2x.
constexpr PlacementCase kKittyFont24{"Kitty_font24", XTerminalKind::Kitty, 24, 80, 25, 1};

class RealTerminalPlacement : public ::testing::TestWithParam<PlacementCase> {};

// Tab previews the map: the window shows it pixel for pixel as the renderer
// places it, black over the rest of the text area (xterm's default white
// nowhere), centred to the nearest cell, every wall as wide as the whole
// factor; in xterm within the limit it reports (1000x1000 at font size 26,
// where 2x would fit the window but not the limit).
TEST_P(RealTerminalPlacement, CentredWithinTheLimitAndBlackAround) {
  const PlacementCase& c = GetParam();
  MapperWindow window(c.kind, c.fontSize, c.columns, c.rows);
  if (!window.Problem().empty()) GTEST_SKIP() << window.Problem();
  XTerminal& terminal = window.Terminal();
  ASSERT_TRUE(window.OpenBrowserOnTheMap()) << "no browser with its cursor on the map";
  const std::vector<Framebuffer> pictures = VirtualPreview(window.Arena(), {key::kEsc});
  ASSERT_EQ(pictures.size(), 1u);
  const auto browser = terminal.Screenshot();
  ASSERT_TRUE(browser);
  const TerminalProperties properties{
      .columns = c.columns,
      .rows = c.rows,
      .pixelWidth = browser->width / c.columns * c.columns,
      .pixelHeight = browser->height / c.rows * c.rows,
      .picture = c.kind == XTerminalKind::Kitty ? PictureProtocol::Kitty : PictureProtocol::Sixel};
  const PicturePlacement placement = PlacePicture(properties);
  const std::string inWindow =
      "in a window of " + std::to_string(browser->width) + "x" + std::to_string(browser->height);
  if (c.scale > 0) {
    ASSERT_EQ(placement.size.width, 640 * c.scale) << inWindow;
    ASSERT_EQ(placement.size.height, 480 * c.scale) << inWindow;
  } else {
    ASSERT_LT(placement.size.width, 640) << inWindow;
  }
  if (c.kind != XTerminalKind::Kitty) {
    ASSERT_LE(placement.size.width, 1000);
    ASSERT_LE(placement.size.height, 1000);
  }
  const int cellWidth = properties.pixelWidth / c.columns;
  const int cellHeight = properties.pixelHeight / c.rows;
  const int left = (placement.column - 1) * cellWidth;
  const int top = (placement.row - 1) * cellHeight;
  EXPECT_LE(std::abs(left - (properties.pixelWidth - left - placement.size.width)), cellWidth);
  EXPECT_LE(std::abs(top - (properties.pixelHeight - top - placement.size.height)), cellHeight);

  ASSERT_TRUE(terminal.TypeKeys({"Tab"}));
  Difference difference;
  EXPECT_TRUE(ShowsPicture(terminal, pictures[0], properties, difference)) << difference.Describe();
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, RealTerminalPlacement,
    ::testing::Values(kXtermFont26,
                      PlacementCase{"Kitty_font26", XTerminalKind::Kitty, 26, 80, 25, 2},
                      PlacementCase{"XtermVt340_80x24", XTerminalKind::XtermVt340, 10, 80, 24, 0},
                      PlacementCase{"Kitty_80x24", XTerminalKind::Kitty, 10, 80, 24, 0},
                      PlacementCase{"XtermVt340_120x50", XTerminalKind::XtermVt340, 14, 120, 50, 1},
                      PlacementCase{"Kitty_120x50", XTerminalKind::Kitty, 14, 120, 50, 2},
                      kKittyFont24,
                      PlacementCase{"XtermVt340_font22", XTerminalKind::XtermVt340, 22, 80, 25, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// A window enlarged during the preview shows the picture again, placed for
// its new size (kitty at font size 24 grows from 1x to 2x, xterm moves to
// the new centre), with nothing of the old picture left; Esc then gives the
// browser back.
class RealTerminalResize : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(RealTerminalResize, FollowsAResizeDuringThePreview) {
  const PlacementCase& c = GetParam();
  MapperWindow window(c.kind, c.fontSize);
  if (!window.Problem().empty()) GTEST_SKIP() << window.Problem();
  XTerminal& terminal = window.Terminal();
  ASSERT_TRUE(window.OpenBrowserOnTheMap()) << "no browser with its cursor on the map";
  const std::vector<Framebuffer> pictures = VirtualPreview(window.Arena(), {key::kEsc});
  const auto browser = terminal.Screenshot();
  ASSERT_TRUE(browser);
  const int cellWidth = browser->width / 80;
  const int cellHeight = browser->height / 25;
  ASSERT_TRUE(terminal.TypeKeys({"Tab"}));
  TerminalProperties before{
      .columns = 80,
      .rows = 25,
      .pixelWidth = 80 * cellWidth,
      .pixelHeight = 25 * cellHeight,
      .picture = c.kind == XTerminalKind::Kitty ? PictureProtocol::Kitty : PictureProtocol::Sixel};
  Difference difference;
  ASSERT_TRUE(ShowsPicture(terminal, pictures[0], before, difference)) << difference.Describe();

  TerminalProperties after = before;
  after.columns = 90;
  after.rows = 27;
  after.pixelWidth = after.columns * cellWidth;
  after.pixelHeight = after.rows * cellHeight;
  ASSERT_TRUE(terminal.ResizeWindow(after.pixelWidth, after.pixelHeight));
  EXPECT_TRUE(ShowsPicture(terminal, pictures[0], after, difference)) << difference.Describe();
  ASSERT_TRUE(terminal.TypeKeys({"Escape"}));
  EXPECT_TRUE(terminal.WaitFor([&](const RgbImage& image) {
    return Near(terminal.CellColour(image, 1, 3), kRed);
  })) << "no browser after Esc";
}

// From 80x25 (the scale is the one before the resize).
INSTANTIATE_TEST_SUITE_P(Terminals, RealTerminalResize,
                         ::testing::Values(kXtermFont26, kKittyFont24),
                         [](const auto& info) { return std::string(info.param.name); });

// A default xterm, white, without sixel: the preview as braille on black
// cells across the whole text area. (Where the braille sits is for the
// renderer's own tests: xterm draws braille from a fallback font whose runs
// of glyphs spread past their cells.)
TEST(RealTerminalBraillePreview, BlackAroundTheDotsInADefaultXterm) {
  MapperWindow window(XTerminalKind::Xterm, 10);
  if (!window.Problem().empty()) GTEST_SKIP() << window.Problem();
  XTerminal& terminal = window.Terminal();
  ASSERT_TRUE(window.OpenBrowserOnTheMap()) << "no browser with its cursor on the map";
  ASSERT_TRUE(terminal.TypeKeys({"Tab"}));
  // Every cell black where its glyph leaves room (braille dots are thin).
  int notBlack = 0;
  const auto shown = terminal.WaitFor([&](const RgbImage& image) {
    notBlack = 0;
    for (int row = 1; row <= terminal.Rows(); ++row) {
      for (int column = 1; column <= terminal.Columns(); ++column) {
        notBlack += terminal.CellColour(image, column, row) == kBlack ? 0 : 1;
      }
    }
    return notBlack == 0;
  });
  EXPECT_TRUE(shown) << notBlack << " cells are not black";
}

}  // namespace
}  // namespace gk::test
