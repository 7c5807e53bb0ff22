#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <png.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/devices/executable_search.h"
#include "platform/host/terminal/screen_renderer_kitty.h"
#include "platform/host/terminal/screen_renderer_scaled_picture.h"
#include "platform/host/terminal/terminal_replies.h"
#include "platform/virtual/temporary_directory.h"
#include "tests/host/terminal/render_fixture.h"

extern char** environ;

namespace gk::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// An RGB picture as a decoder gives it back.
struct DecodedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;
  Rgb At(int x, int y) const {
    const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 3;
    return {rgb[at], rgb[at + 1], rgb[at + 2]};
  }
};

// The first string sequence that starts with `introducer`, up to and with
// its ST; empty when there is none.
std::string StringSequence(std::string_view bytes, std::string_view introducer) {
  const std::size_t start = bytes.find(introducer);
  if (start == std::string_view::npos) return {};
  const std::size_t end = bytes.find("\x1b\\", start);
  if (end == std::string_view::npos) return {};
  return std::string(bytes.substr(start, end + 2 - start));
}

// A PNG file, or PNG bytes in memory, decoded by libpng.
std::optional<DecodedImage> ReadPng(const std::filesystem::path& file,
                                    std::string_view bytes = {}) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  const bool begun = file.empty()
                         ? png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) != 0
                         : png_image_begin_read_from_file(&image, file.c_str()) != 0;
  if (!begun) return std::nullopt;
  image.format = PNG_FORMAT_RGB;
  DecodedImage decoded{static_cast<int>(image.width), static_cast<int>(image.height), {}};
  decoded.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, decoded.rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  return decoded;
}

// The sixel image decoded by libsixel's sixel2png (run under timeout, so
// that a decoder stuck on bad input ends the test instead of hanging it).
std::optional<DecodedImage> DecodeSixel(const std::filesystem::path& sixel2png,
                                        const std::string& sixel) {
  TemporaryDirectory folder;
  const std::filesystem::path input = folder.Path() / "PICTURE.SIX";
  const std::filesystem::path output = folder.Path() / "PICTURE.PNG";
  std::ofstream(input, std::ios::binary) << sixel;
  std::vector<std::string> arguments{"timeout",      "30", sixel2png.string(), "-i",
                                     input.string(), "-o", output.string()};
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  if (posix_spawnp(&child, "timeout", nullptr, nullptr, argv.data(), environ) != 0) {
    return std::nullopt;
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return ReadPng(output);
}

// Within the rounding of sixel's percent colours.
bool NearlyEqual(Rgb a, Rgb b) {
  const auto close = [](int x, int y) { return std::abs(x - y) <= 3; };
  return close(a.red, b.red) && close(a.green, b.green) && close(a.blue, b.blue);
}

// A graphics-mode display with a wire-frame-like pattern: lines of one
// pixel in every direction, a filled box, single pixels in the corners and a
// row of blocks of all 16 colours.
class PictureFixture : public RenderFixture {
 public:
  PictureFixture(PictureProtocol protocol, int rows, int pixelWidth, int pixelHeight)
      : RenderFixture({.rows = rows,
                       .pixelWidth = pixelWidth,
                       .pixelHeight = pixelHeight,
                       .picture = protocol}) {
    display_.mode = VideoMode::Graphics640x480;
    for (int x = 0; x < Framebuffer::kWidth; ++x) Plot(x, 10, 15);
    for (int y = 0; y < Framebuffer::kHeight; ++y) Plot(5, y, 12);
    for (int i = 0; i < 200; ++i) Plot(100 + i, 100 + i, 13);
    Fill(400, 50, 421, 81, 2);
    for (int colour = 0; colour < 16; ++colour)
      Fill(colour * 40, 400, colour * 40 + 40, 406, colour);
    Plot(0, 0, 9);
    Plot(639, 479, 10);
    ++display_.framebuffer.changes;
  }

  void Plot(int x, int y, std::uint8_t colour) {
    display_.framebuffer.pixels[static_cast<std::size_t>(y * Framebuffer::kWidth + x)] = colour;
  }
  void Fill(int x0, int y0, int x1, int y1, std::uint8_t colour) {
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) Plot(x, y, colour);
    }
  }
  std::uint8_t PixelAt(int x, int y) const {
    return display_.framebuffer.pixels[static_cast<std::size_t>(y * Framebuffer::kWidth + x)];
  }
  Rgb ColourOf(std::uint8_t colour) const { return TextColour(display_.dac, colour); }
};

// 80x30 cells of 8x17 pixels: the picture is the framebuffer as it is.
class SixelPicture : public PictureFixture {
 public:
  SixelPicture() : PictureFixture(PictureProtocol::Sixel, 30, 640, 510) {}

  void SetUp() override {
    const auto found = FindExecutable("sixel2png");
    if (!found) GTEST_SKIP() << "sixel2png (Debian libsixel-bin) is not on PATH";
    sixel2png_ = *found;
  }

  DecodedImage Decoded(const std::string& bytes) {
    const std::string sixel = StringSequence(bytes, "\x1bP");
    EXPECT_FALSE(sixel.empty()) << "no sixel image sent";
    const auto decoded = DecodeSixel(sixel2png_, sixel);
    EXPECT_TRUE(decoded) << "sixel2png could not decode the image";
    return decoded.value_or(DecodedImage{});
  }

  // The sent image decodes to the 640x480 framebuffer pixel for pixel.
  void ExpectFramebuffer(const std::string& bytes) {
    const DecodedImage image = Decoded(bytes);
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 480);
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) {
        ASSERT_PRED2(NearlyEqual, image.At(x, y), ColourOf(PixelAt(x, y)))
            << "pixel " << x << "," << y << " colour " << int(PixelAt(x, y));
      }
    }
  }

  std::filesystem::path sixel2png_;
};

TEST_F(SixelPicture, DecodesToTheFramebufferPixelForPixel) {
  ExpectFramebuffer(Show());
}

TEST_F(SixelPicture, IsPlacedAtItsCellWithSixelScrollingOnAndRunsCompressed) {
  const std::string bytes = Show();
  const std::size_t image = bytes.find("\x1bP");
  ASSERT_NE(image, std::string::npos);
  EXPECT_EQ(bytes.rfind("\x1b[1;1H\x1b[?80l", image), image - 12);
  // The white line of row 10 (the fifth of its band) is a run on each side
  // of the red column 5, in the one pass of its band.
  EXPECT_THAT(bytes, HasSubstr("#2!5O#3~#2!634O-"));
  // The whole terminal is erased black under the picture, then no cursor.
  EXPECT_EQ(screen_->Cell(80, 30).background, kVgaColours[0]);
  EXPECT_FALSE(screen_->CursorVisible());
}

// Pictures that show fewer colours, or colours of equal value: each decodes
// to the framebuffer pixel for pixel, and defines only the registers it
// paints with.
struct FewColoursCase {
  const char* name;
  int registers;  // colour definitions sent
  std::function<void(PictureFixture&)> draw;
};

void PrintTo(const FewColoursCase& c, std::ostream* os) {
  *os << c.name;
}

class FewColourSixel : public SixelPicture, public ::testing::WithParamInterface<FewColoursCase> {};

TEST_P(FewColourSixel, DecodesToTheFramebufferAndDefinesOnlyItsColours) {
  const FewColoursCase& c = GetParam();
  std::fill(display_.framebuffer.pixels.begin(), display_.framebuffer.pixels.end(), 0);
  c.draw(*this);
  ++display_.framebuffer.changes;
  const std::string bytes = Show();
  const std::string sixel = StringSequence(bytes, "\x1bP");
  int definitions = 0;
  for (std::size_t at = sixel.find(";2;"); at != std::string::npos;
       at = sixel.find(";2;", at + 1)) {
    ++definitions;
  }
  EXPECT_EQ(definitions, c.registers);
  ExpectFramebuffer(bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, FewColourSixel,
    ::testing::Values(FewColoursCase{"all_black", 1, [](PictureFixture&) {}},
                      // A wire-frame: walls crossing in three colours, the marker in two.
                      FewColoursCase{"wire_frame", 6,
                                     [](PictureFixture& f) {
                                       for (int x = 20; x < 600; ++x)
                                         f.Plot(x, 100, 15), f.Plot(x, 301, 12);
                                       for (int y = 50; y < 470; ++y)
                                         f.Plot(40, y, 12), f.Plot(41 + y, y, 13);
                                       f.Fill(318, 238, 323, 243, 2);
                                       f.Plot(321, 240, 10);
                                     }},
                      // No black: every pixel is painted, register 0 too.
                      FewColoursCase{"no_black", 2,
                                     [](PictureFixture& f) {
                                       f.Fill(0, 0, 640, 480, 7);
                                       f.Fill(100, 3, 540, 477, 1);
                                     }},
                      // Colours 7 and 15 of one value share a register.
                      FewColoursCase{"equal_values", 2,
                                     [](PictureFixture& f) {
                                       f.SetDac(63, 42, 42, 42);
                                       f.Fill(0, 0, 320, 200, 7);
                                       f.Fill(320, 200, 640, 203, 15);
                                     }},
                      // Lit only at the top: the bands below are left out.
                      FewColoursCase{"top_only", 2,
                                     [](PictureFixture& f) { f.Fill(0, 0, 640, 7, 14); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A frame of one colour around walls of another, as a map's outline around
// a grid of rooms: each band is one pass from left to right that changes
// colour between the runs, and no second line from the left edge.
TEST_F(SixelPicture, ColoursSideBySideShareOnePassOfTheirBand) {
  std::fill(display_.framebuffer.pixels.begin(), display_.framebuffer.pixels.end(), 0);
  for (int y = 0; y < 480; ++y) {
    Plot(83, y, 15);
    Plot(556, y, 15);
    for (int x = 98; x < 556; x += 14) Plot(x, y, 12);
  }
  ++display_.framebuffer.changes;
  const std::string bytes = Show();
  const std::string sixel = StringSequence(bytes, "\x1bP");
  EXPECT_EQ(sixel.find('$'), std::string::npos) << sixel.substr(0, 400);
  ExpectFramebuffer(bytes);
}

TEST_F(SixelPicture, IsSentAgainOnlyWhenTheFramebufferOrTheColoursChange) {
  Show();
  EXPECT_EQ(Show(), "");
  Plot(320, 240, 14);
  ++display_.framebuffer.changes;
  EXPECT_THAT(Show(), HasSubstr("\x1bP"));
  EXPECT_EQ(Show(), "");
  // Colour 13 is DAC register 61: a new colour for it draws the picture again.
  SetDac(61, 10, 20, 30);
  const DecodedImage image = Decoded(Show());
  ASSERT_EQ(image.width, 640);
  ASSERT_NE(ColourOf(13), kVgaColours[13]);
  EXPECT_PRED2(NearlyEqual, image.At(150, 150), ColourOf(13));
  EXPECT_PRED2(NearlyEqual, image.At(320, 240), ColourOf(14));
}

// A terminal of another size: the picture enlarged by the largest whole
// factor that fits the text area, above its last row and within the sixel
// limit, or reduced with its aspect kept; reduced, one-pixel lines stay
// whole.
struct ScaledCase {
  const char* name;
  int columns, rows;
  int areaWidth, areaHeight;
  int limitWidth, limitHeight;
  int width, height;
};

void PrintTo(const ScaledCase& c, std::ostream* os) {
  *os << c.name;
}

// The last scaled row (or column) of `count` whose source rows start at or
// before `source`: the one that shows it.
int ScaledIndexOf(int source, int count, int sourceCount) {
  int index = 0;
  while (index + 1 < count && (index + 1) * sourceCount / count <= source) ++index;
  return index;
}

class ScaledSixel : public SixelPicture, public ::testing::WithParamInterface<ScaledCase> {};

TEST_P(ScaledSixel, FitsTheAreaAndTheLimitWithTheAspectKept) {
  const ScaledCase& c = GetParam();
  terminal_.columns = c.columns;
  terminal_.rows = c.rows;
  terminal_.pixelWidth = c.areaWidth;
  terminal_.pixelHeight = c.areaHeight;
  terminal_.sixelMaxWidth = c.limitWidth;
  terminal_.sixelMaxHeight = c.limitHeight;
  renderer_.SetTerminal(terminal_);
  const DecodedImage image = Decoded(renderer_.Render(display_));
  ASSERT_EQ(image.width, c.width);
  ASSERT_EQ(image.height, c.height);
  // Points inside the larger features, where every scale agrees.
  const auto at = [&image](int x, int y) {
    return image.At(x * image.width / 640, y * image.height / 480);
  };
  EXPECT_PRED2(NearlyEqual, at(410, 65), ColourOf(2));
  for (int colour = 0; colour < 16; ++colour) {
    EXPECT_PRED2(NearlyEqual, at(colour * 40 + 20, 403),
                 ColourOf(static_cast<std::uint8_t>(colour)))
        << "block " << colour;
  }
  EXPECT_PRED2(NearlyEqual, at(200, 300), ColourOf(0));
  // The one-pixel lines of row 10 and column 5 show along their whole length.
  const int lineRow = ScaledIndexOf(10, image.height, 480);
  const int lineColumn = ScaledIndexOf(5, image.width, 640);
  for (int x = lineColumn + 2; x < image.width; ++x) {
    ASSERT_PRED2(NearlyEqual, image.At(x, lineRow), ColourOf(15)) << "row 10 at " << x;
  }
  for (int y = lineRow + 2; y < image.height; ++y) {
    if (y * 480 / image.height >= 400 && y * 480 / image.height < 406) continue;  // the blocks
    ASSERT_PRED2(NearlyEqual, image.At(lineColumn, y), ColourOf(12)) << "column 5 at " << y;
  }
  // Enlarged, each line is as wide as the factor.
  const int scale = image.width / 640;
  if (image.width == 640 * scale && scale > 1) {
    const int x = 320 * scale;
    EXPECT_PRED2(NearlyEqual, image.At(x, 10 * scale - 1), ColourOf(0));
    EXPECT_PRED2(NearlyEqual, image.At(x, 11 * scale - 1), ColourOf(15));
    EXPECT_PRED2(NearlyEqual, image.At(x, 11 * scale), ColourOf(0));
  }
}

INSTANTIATE_TEST_SUITE_P(Areas, ScaledSixel,
                         ::testing::Values(
                             // Twice would fit the area but not xterm's default limit.
                             ScaledCase{"limited_to_once", 80, 30, 1280, 1020, 1000, 1000, 640,
                                        480},
                             ScaledCase{"twice", 80, 30, 1280, 1020, 2000, 2000, 1280, 960},
                             // The 80x25 xterm of a large font (22x43 cells, xterm's border of
                             // 2 pixels about them).
                             ScaledCase{"large_font", 80, 25, 1764, 1079, 1000, 1000, 640, 480},
                             ScaledCase{"wide_terminal", 240, 67, 1920, 1072, 1000, 1000, 640, 480},
                             // 8x16 cells: the 24 rows above the last one, reduced.
                             ScaledCase{"smaller", 80, 25, 640, 400, 1000, 1000, 512, 384},
                             // xterm's 8x17 cells, which it also reports as its limit.
                             ScaledCase{"xterm_80x25", 80, 25, 640, 425, 640, 425, 544, 408},
                             ScaledCase{"cells_10x20", 80, 25, 800, 500, 1000, 1000, 640, 480},
                             ScaledCase{"small_limit", 80, 30, 1280, 1020, 400, 1000, 400, 300},
                             ScaledCase{"unknown_area", 80, 25, 0, 0, 1000, 1000, 640, 480}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PictureSize, WholeFactorsOrReducedAndBoundedWhateverTheTerminalClaims) {
  struct Case {
    int areaWidth, areaHeight, width, height;
  };
  const Case cases[] = {
      {1280, 1200, 1280, 960},
      {1920, 1080, 1280, 960},
      {1919, 1440, 1280, 960},
      {700, 500, 640, 480},
      {639, 480, 639, 479},
      {0, 600, 640, 480},
      {1, 1, 1, 1},
      {65535, 65535, 3840, 2880},
  };
  for (const Case& c : cases) {
    const PictureSize size = FitPicture(c.areaWidth, c.areaHeight);
    EXPECT_EQ(size.width, c.width) << c.areaWidth << "x" << c.areaHeight;
    EXPECT_EQ(size.height, c.height) << c.areaWidth << "x" << c.areaHeight;
  }
}

TEST(PicturePlacement, CentredToTheNearestCellAndSixelAboveTheLastRow) {
  struct Case {
    const char* name;
    TerminalProperties terminal;
    PicturePlacement placement;
  };
  const auto on = [](PictureProtocol picture, int columns, int rows, int width, int height) {
    return TerminalProperties{.columns = columns,
                              .rows = rows,
                              .pixelWidth = width,
                              .pixelHeight = height,
                              .picture = picture};
  };
  const Case cases[] = {
      // 22x43 cells: 1760x1075 of text; 559.5 pixels (25.4 cells) to the
      // left, 297.5 (6.9 rows) above.
      {"large_font_sixel", on(PictureProtocol::Sixel, 80, 25, 1764, 1079), {{640, 480}, 26, 8}},
      {"large_font_kitty", on(PictureProtocol::Kitty, 80, 25, 1764, 1079), {{1280, 960}, 12, 2}},
      {"wide_kitty", on(PictureProtocol::Kitty, 240, 67, 1920, 1072), {{1280, 960}, 41, 5}},
      // Centred, it would reach into the last row: it moves up.
      {"sixel_up", on(PictureProtocol::Sixel, 80, 30, 640, 510), {{640, 480}, 1, 1}},
      {"kitty_80x30", on(PictureProtocol::Kitty, 80, 30, 640, 510), {{640, 480}, 1, 2}},
      {"reduced", on(PictureProtocol::Sixel, 80, 25, 640, 425), {{544, 408}, 7, 1}},
      {"unknown", on(PictureProtocol::Kitty, 80, 25, 0, 0), {{640, 480}, 1, 1}},
  };
  for (const Case& c : cases) {
    const PicturePlacement placement = PlacePicture(c.terminal);
    EXPECT_EQ(placement.size.width, c.placement.size.width) << c.name;
    EXPECT_EQ(placement.size.height, c.placement.size.height) << c.name;
    EXPECT_EQ(placement.column, c.placement.column) << c.name;
    EXPECT_EQ(placement.row, c.placement.row) << c.name;
  }
}

// The kitty image as sent: the keys of each chunk and the decoded pixels.
struct KittyTransfer {
  std::vector<std::string> keys;
  std::vector<std::size_t> payloadSizes;
  std::string payload;  // base64
};

KittyTransfer KittyChunks(std::string_view bytes) {
  KittyTransfer transfer;
  for (std::size_t start = bytes.find("\x1b_G"); start != std::string_view::npos;
       start = bytes.find("\x1b_G", start + 1)) {
    const std::size_t end = bytes.find("\x1b\\", start);
    const std::string_view body = bytes.substr(start + 3, end - start - 3);
    const std::size_t semicolon = body.find(';');
    transfer.keys.emplace_back(body.substr(0, semicolon));
    const std::string_view payload =
        semicolon == std::string_view::npos ? std::string_view{} : body.substr(semicolon + 1);
    transfer.payloadSizes.push_back(payload.size());
    transfer.payload += payload;
  }
  return transfer;
}

std::string FromBase64(std::string_view text) {
  constexpr std::string_view kDigits =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string bytes;
  std::uint32_t bits = 0;
  int count = 0;
  for (char c : text) {
    if (c == '=') break;
    bits = bits << 6 | static_cast<std::uint32_t>(kDigits.find(c));
    count += 6;
    if (count >= 8) {
      count -= 8;
      bytes.push_back(static_cast<char>(bits >> count & 0xFF));
    }
  }
  return bytes;
}

class KittyPicture : public PictureFixture {
 public:
  KittyPicture() : PictureFixture(PictureProtocol::Kitty, 25, 640, 500) {}
};

TEST_F(KittyPicture, ChunksDecodeToTheFramebufferPixelForPixel) {
  // Scattered pixels, so that the picture takes more than one chunk.
  for (unsigned i = 0, seed = 1; i < 20000; ++i) {
    seed = seed * 1103515245u + 12345u;
    Plot(static_cast<int>(seed >> 8) % 640, static_cast<int>(seed >> 20) % 480,
         static_cast<std::uint8_t>(seed >> 4 & 15));
  }
  const KittyTransfer transfer = KittyChunks(Show());
  ASSERT_GE(transfer.keys.size(), 2u) << "a picture this size takes more than one chunk";
  EXPECT_THAT(transfer.keys.front(), StartsWith("a=T,f=100,i=1,C=1,"));
  for (std::size_t chunk = 0; chunk < transfer.keys.size(); ++chunk) {
    const bool last = chunk + 1 == transfer.keys.size();
    EXPECT_THAT(transfer.keys[chunk], HasSubstr(last ? "m=0" : "m=1")) << "chunk " << chunk;
    EXPECT_LE(transfer.payloadSizes[chunk], kKittyChunkBytes) << "chunk " << chunk;
  }
  const auto image = ReadPng({}, FromBase64(transfer.payload));
  ASSERT_TRUE(image) << "the payload is no PNG";
  ASSERT_EQ(image->width, 640);
  ASSERT_EQ(image->height, 480);
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      ASSERT_EQ(image->At(x, y), ColourOf(PixelAt(x, y))) << "pixel " << x << "," << y;
    }
  }
}

// Twice the size in the text area of 1280x1020 pixels: every pixel a block of
// two by two, placed at its cell.
TEST_F(KittyPicture, EnlargedByAWholeFactorAndCentred) {
  terminal_.rows = 30;
  terminal_.pixelWidth = 1440;
  terminal_.pixelHeight = 1020;
  renderer_.SetTerminal(terminal_);
  const std::string bytes = renderer_.Render(display_);
  EXPECT_EQ(bytes.rfind("\x1b[2;5H", bytes.find("\x1b_G")), bytes.find("\x1b_G") - 6);
  const auto image = ReadPng({}, FromBase64(KittyChunks(bytes).payload));
  ASSERT_TRUE(image) << "the payload is no PNG";
  ASSERT_EQ(image->width, 1280);
  ASSERT_EQ(image->height, 960);
  for (int y = 0; y < 960; ++y) {
    for (int x = 0; x < 1280; ++x) {
      ASSERT_EQ(image->At(x, y), ColourOf(PixelAt(x / 2, y / 2))) << "pixel " << x << "," << y;
    }
  }
}

TEST_F(KittyPicture, LeavingGraphicsDeletesTheImageAndRepaintsTheText) {
  Show();
  display_.mode = VideoMode::Text80x25;
  Write(1, 1, "back in text", 0x1E);
  const std::string bytes = Show();
  const std::size_t deleted = bytes.find(kKittyDeleteImage);
  ASSERT_NE(deleted, std::string::npos);
  EXPECT_LT(deleted, bytes.find("\x1b[2J"));
  EXPECT_THAT(bytes, Not(HasSubstr("a=T")));
  EXPECT_EQ(screen_->Cell(1, 1).glyph, U'b');
  ExpectSameAsFreshRender();
}

TEST_F(KittyPicture, HandingTheTerminalBackOrShowingTheSizeNoticeDeletesTheImage) {
  Show();
  EXPECT_THAT(renderer_.RestoreTerminal(), HasSubstr(kKittyDeleteImage));
  EXPECT_THAT(renderer_.RestoreTerminal(), Not(HasSubstr(kKittyDeleteImage)));
  terminal_.columns = 40;
  EXPECT_THAT(RenderTooSmallNotice(terminal_), HasSubstr(kKittyDeleteImage));
}

TEST_F(SixelPicture, LeavingGraphicsClearsTheImageAwayAndRepaintsEveryTextCell) {
  Write(1, 1, "text before", 0x1F);
  display_.mode = VideoMode::Text80x25;
  Show();
  display_.mode = VideoMode::Graphics640x480;
  ASSERT_THAT(Show(), HasSubstr("\x1bP"));
  display_.mode = VideoMode::Text80x25;
  const std::string bytes = Show();
  EXPECT_THAT(bytes, StartsWith(std::string(kRepaintStart)));
  EXPECT_THAT(bytes, Not(HasSubstr("\x1bP")));
  EXPECT_EQ(screen_->Cell(1, 1).glyph, U't');
  ExpectSameAsFreshRender();
  // Back in graphics the picture comes again, though the framebuffer kept it.
  display_.mode = VideoMode::Graphics640x480;
  EXPECT_THAT(Show(), HasSubstr("\x1bP"));
}

// What the terminal answers to the session's start-up queries.
struct DetectionCase {
  const char* name;
  std::string answers;
  bool sixel;
  bool kitty;
  std::optional<std::pair<int, int>> pixelSize;
};

void PrintTo(const DetectionCase& c, std::ostream* os) {
  *os << c.name;
}

class PictureDetection : public ::testing::TestWithParam<DetectionCase> {};

TEST_P(PictureDetection, TakesTheAnswersOutOfTheTypedKeys) {
  const DetectionCase& c = GetParam();
  TerminalReplies replies(false);
  // Byte by byte: answers split over reads are still recognised.
  for (char byte : "a" + c.answers + "b") replies.Add(std::string_view(&byte, 1));
  EXPECT_EQ(replies.TakeInput(true), "ab");
  EXPECT_EQ(replies.sixel, c.sixel);
  EXPECT_EQ(replies.kittyGraphics, c.kitty);
  EXPECT_EQ(replies.pixelSize, c.pixelSize);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, PictureDetection,
    ::testing::Values(
        DetectionCase{"xterm_vt340", "\x1b[?63;1;2;3;4;6;9;15;22c", true, false, {}},
        DetectionCase{"sixel_last", "\x1b[?62;22;4c", true, false, {}},
        DetectionCase{"no_sixel", "\x1b[?64;1;2;6;9;15;18;21;22c", false, false, {}},
        DetectionCase{"vt100_class_only", "\x1b[?1;2c", false, false, {}},
        // 4 as the class (a VT132) is not the sixel attribute.
        DetectionCase{"class_four", "\x1b[?4;6c", false, false, {}},
        DetectionCase{"kitty_ok", "\x1b_Gi=31;OK\x1b\\\x1b[?62;c", false, true, {}},
        DetectionCase{
            "kitty_error", "\x1b_Gi=31;EINVAL:bad format\x1b\\\x1b[?62c", false, false, {}},
        DetectionCase{"pixel_size", "\x1b[4;600;800t\x1b[?62;4c", true, false,
                      std::pair{800, 600}}),
    [](const auto& info) { return std::string(info.param.name); });

// XTSMGRAPHICS answers: the limit where the status is 0; an error status,
// or the answer about colour registers, gives none. No answer is typed.
TEST(SixelLimitAnswer, IsTakenOutOfTheTypedKeys) {
  struct Case {
    std::string answer;
    std::optional<std::pair<int, int>> limit;
  };
  const Case cases[] = {
      {"\x1b[?2;0;1000;1000S", std::pair{1000, 1000}},
      {"\x1b[?2;0;640;425S", std::pair{640, 425}},
      {"\x1b[?2;3S", std::nullopt},
      {"\x1b[?2;0;0;0S", std::nullopt},
      {"\x1b[?1;0;1024S", std::nullopt},
  };
  for (const Case& c : cases) {
    TerminalReplies replies(false);
    for (char byte : "a" + c.answer + "\x1b[?63;4c" + "b") replies.Add(std::string_view(&byte, 1));
    EXPECT_EQ(replies.TakeInput(true), "ab") << c.answer.substr(1);
    EXPECT_EQ(replies.sixelLimit, c.limit) << c.answer.substr(1);
  }
}

// The answers alone decide: a TERM or KITTY_WINDOW_ID passed on into tmux or
// over ssh does not make a terminal take kitty pictures.
TEST(PictureProtocolChoice, FromTheAnswersAlone) {
  struct Case {
    bool kittyAnswered, sixelAttribute;
    PictureProtocol expected;
  };
  const Case cases[] = {
      {false, false, PictureProtocol::Braille},
      {false, true, PictureProtocol::Sixel},
      {true, false, PictureProtocol::Kitty},
      {true, true, PictureProtocol::Kitty},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChoosePictureProtocol(c.kittyAnswered, c.sixelAttribute), c.expected)
        << "kitty " << c.kittyAnswered << " sixel " << c.sixelAttribute;
  }
}

}  // namespace
}  // namespace gk::test
