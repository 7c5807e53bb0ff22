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
  MapperWindow(XTerminalKind kind, int fontSize) {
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

struct PlacementCase {
  const char* name;
  XTerminalKind kind;
  int fontSize;
  int scale;  // the whole factor the picture takes in that window
};

void PrintTo(const PlacementCase& c, std::ostream* os) {
  *os << c.name;
}

class RealTerminalPlacement : public ::testing::TestWithParam<PlacementCase> {};

// Tab previews the map: the window shows it pixel for pixel as the renderer
// places it, black over the rest of the text area (xterm's default white
// nowhere), centred to the nearest cell, every wall as wide as the whole
// factor; in xterm within the limit it reports (1000x1000 at font size 26,
// where 2x would fit the window but not the limit).
TEST_P(RealTerminalPlacement, CentredWithinTheLimitAndBlackAround) {
  const PlacementCase& c = GetParam();
  MapperWindow window(c.kind, c.fontSize);
  if (!window.Problem().empty()) GTEST_SKIP() << window.Problem();
  XTerminal& terminal = window.Terminal();
  ASSERT_TRUE(window.OpenBrowserOnTheMap()) << "no browser with its cursor on the map";
  const std::vector<Framebuffer> pictures = VirtualPreview(window.Arena(), {key::kEsc});
  ASSERT_EQ(pictures.size(), 1u);
  const auto browser = terminal.Screenshot();
  ASSERT_TRUE(browser);
  const TerminalProperties properties{
      .columns = 80,
      .rows = 25,
      .pixelWidth = browser->width / 80 * 80,
      .pixelHeight = browser->height / 25 * 25,
      .picture = c.kind == XTerminalKind::Kitty ? PictureProtocol::Kitty : PictureProtocol::Sixel};
  const PicturePlacement placement = PlacePicture(properties);
  ASSERT_EQ(placement.size.width, 640 * c.scale) << "in a window of " << browser->width;
  ASSERT_EQ(placement.size.height, 480 * c.scale);
  if (c.kind != XTerminalKind::Kitty) {
    ASSERT_LE(placement.size.width, 1000);
    ASSERT_LE(placement.size.height, 1000);
  }
  const int cellWidth = properties.pixelWidth / 80;
  const int cellHeight = properties.pixelHeight / 25;
  const int left = (placement.column - 1) * cellWidth;
  const int top = (placement.row - 1) * cellHeight;
  EXPECT_LE(std::abs(left - (properties.pixelWidth - left - placement.size.width)), cellWidth);
  EXPECT_LE(std::abs(top - (properties.pixelHeight - top - placement.size.height)), cellHeight);

  ASSERT_TRUE(terminal.TypeKeys({"Tab"}));
  Difference difference;
  const auto shown = terminal.WaitFor(
      [&](const RgbImage& image) {
        difference = Compare(image, pictures[0], properties);
        return difference.pixels == 0;
      },
      15s);
  EXPECT_TRUE(shown) << difference.Describe();
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, RealTerminalPlacement,
    ::testing::Values(PlacementCase{"XtermVt340_font26", XTerminalKind::XtermVt340, 26, 1},
                      PlacementCase{"Kitty_font26", XTerminalKind::Kitty, 26, 2}),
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
