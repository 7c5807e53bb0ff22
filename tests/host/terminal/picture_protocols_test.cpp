#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <png.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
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

std::optional<DecodedImage> ReadPng(const std::filesystem::path& file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) return std::nullopt;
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

  std::filesystem::path sixel2png_;
};

TEST_F(SixelPicture, DecodesToTheFramebufferPixelForPixel) {
  const std::string bytes = Show();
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

TEST_F(SixelPicture, IsPlacedAtTheTopLeftWithSixelScrollingOffAndRunsCompressed) {
  const std::string bytes = Show();
  const std::size_t image = bytes.find("\x1bP");
  ASSERT_NE(image, std::string::npos);
  EXPECT_EQ(bytes.rfind("\x1b[1;1H\x1b[?80h", image), image - 12);
  EXPECT_THAT(bytes.substr(image), HasSubstr("\x1b\\\x1b[?80l"));
  // The white line of row 10 (the fifth of its band) is a run on each side of
  // the red line of column 5.
  EXPECT_THAT(bytes, HasSubstr("#15!5O?!634O"));
  // The black cells under the picture, then no cursor.
  EXPECT_EQ(screen_->Cell(80, 25).background, kVgaColours[0]);
  EXPECT_FALSE(screen_->CursorVisible());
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

// A terminal of another size: the picture is scaled with its aspect kept
// into the pixel rows a sixel image fills (xterm shows no band that starts
// below the top of its last text row); reduced, one-pixel lines stay whole.
struct ScaledCase {
  const char* name;
  int rows;
  int areaWidth, areaHeight;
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

TEST_P(ScaledSixel, FitsTheRowsTheTerminalShowsWithTheAspectKept) {
  const ScaledCase& c = GetParam();
  terminal_.rows = c.rows;
  terminal_.pixelWidth = c.areaWidth;
  terminal_.pixelHeight = c.areaHeight;
  renderer_.SetTerminal(terminal_);
  const DecodedImage image = Decoded(Show());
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
}

INSTANTIATE_TEST_SUITE_P(
    Areas, ScaledSixel,
    ::testing::Values(ScaledCase{"twice", 30, 1280, 1020, 1280, 960},
                      // 240x67 cells of 8x16: the band at the last row's top, 1056, ends it.
                      ScaledCase{"wide_terminal", 67, 1920, 1072, 1416, 1062},
                      // 525 rows: the last band of six rows is cut.
                      ScaledCase{"band_cut", 30, 700, 1020, 700, 525},
                      // 8x16 cells: the last band starts at 384, the last row's top.
                      ScaledCase{"smaller", 25, 640, 400, 520, 390},
                      // xterm's 8x17 cells: the last row starts at 408, a band's top.
                      ScaledCase{"xterm_80x25", 25, 640, 425, 552, 414},
                      // 10x20 cells: the last row starts at 480, a band's top.
                      ScaledCase{"cells_10x20", 25, 800, 500, 648, 486},
                      // 8x18 cells: the last row starts at 432.
                      ScaledCase{"cells_8x18", 25, 640, 450, 584, 438},
                      ScaledCase{"unknown_area", 25, 0, 0, 640, 480}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PictureSize, FitsTheAreaAndStaysBoundedWhateverTheTerminalClaims) {
  struct Case {
    int areaWidth, areaHeight, width, height;
  };
  const Case cases[] = {
      {1280, 1200, 1280, 960},    {1920, 1080, 1440, 1080}, {0, 600, 640, 480}, {1, 1, 1, 1},
      {65535, 65535, 3840, 2880},
  };
  for (const Case& c : cases) {
    const PictureSize size = FitPicture(c.areaWidth, c.areaHeight);
    EXPECT_EQ(size.width, c.width) << c.areaWidth << "x" << c.areaHeight;
    EXPECT_EQ(size.height, c.height) << c.areaWidth << "x" << c.areaHeight;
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
  KittyPicture() : PictureFixture(PictureProtocol::Kitty, 25, 640, 480) {}
};

TEST_F(KittyPicture, ChunksDecodeToTheFramebufferPixelForPixel) {
  const KittyTransfer transfer = KittyChunks(Show());
  ASSERT_GE(transfer.keys.size(), 2u) << "a picture this size takes more than one chunk";
  EXPECT_THAT(transfer.keys.front(), StartsWith("a=T,f=24,o=z,s=640,v=480,i=1,C=1,"));
  for (std::size_t chunk = 0; chunk < transfer.keys.size(); ++chunk) {
    const bool last = chunk + 1 == transfer.keys.size();
    EXPECT_THAT(transfer.keys[chunk], HasSubstr(last ? "m=0" : "m=1")) << "chunk " << chunk;
    EXPECT_LE(transfer.payloadSizes[chunk], kKittyChunkBytes) << "chunk " << chunk;
  }
  const std::string compressed = FromBase64(transfer.payload);
  std::vector<std::uint8_t> rgb(640 * 480 * 3);
  uLongf size = rgb.size();
  ASSERT_EQ(uncompress(rgb.data(), &size, reinterpret_cast<const Bytef*>(compressed.data()),
                       compressed.size()),
            Z_OK);
  ASSERT_EQ(size, rgb.size());
  const DecodedImage image{640, 480, rgb};
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      ASSERT_EQ(image.At(x, y), ColourOf(PixelAt(x, y))) << "pixel " << x << "," << y;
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
