// F12 in graphics mode: the picture as a PNG in the DOS current directory.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/dosfs/host_dos_files.h"
#include "platform/host/terminal/screenshot.h"
#include "platform/virtual/temporary_directory.h"
#include "tests/host/terminal/vga_colours.h"
#include "tests/support/pty_terminal.h"
#include "tests/support/unprivileged_user.h"

namespace gk::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
namespace keys = test::keys;

// The picture the showcase draws in graphics mode: a band of the 16
// colours, a white frame, a light red diagonal.
std::uint8_t ShowcasePixel(int x, int y) {
  // The diagonal is tested first, so it wins where it crosses the frame: (0,0) is 12, not 15.
  // Integer division keeps one pixel per row, so y = 100 gives x = 133 and y = 479 gives x = 638.
  if (x == y * 4 / 3) return 12;
  if (x == 0 || y == 0 || x == 639 || y == 479) return 15;
  // Sixteen stripes of 40 pixels: x = 79 gives colour 1 and x = 638 gives 15, so the index stays
  // within the 16 colours.
  if (y >= 200 && y < 280) return static_cast<std::uint8_t>(x / 40);
  return 0;
}

Display ShowcaseDisplay() {
  Display display;
  // The expected colours in DifferenceFromShowcase come from kVgaColours, so the DAC has to hold
  // the default palette before a shot is taken.
  LoadDefaultPalette(display.dac);
  display.mode = VideoMode::Graphics640x480;
  for (int y = 0; y < Framebuffer::kHeight; ++y) {
    for (int x = 0; x < Framebuffer::kWidth; ++x) {
      // Pixels lie row by row, one byte each: with a width of 640, (2,1) is at index 642.
      display.framebuffer.pixels[static_cast<std::size_t>(y * Framebuffer::kWidth + x)] =
          ShowcasePixel(x, y);
    }
  }
  return display;
}

// Every pixel of the PNG file against the showcase's picture in the default
// colours; the first difference, or empty.
std::string DifferenceFromShowcase(const fs::path& file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) return "not a PNG: " + file.string();
  // The format is set between the two read calls: libpng then converts whatever the file holds to
  // three bytes per pixel, and PNG_IMAGE_SIZE uses the same format to size the buffer.
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  const bool read = png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr);
  if (!read) return "unreadable PNG";
  // The loops below assume 640x480, so a different size has to return here before the buffer is
  // indexed with it.
  if (image.width != 640 || image.height != 480) {
    return "size " + std::to_string(image.width) + "x" + std::to_string(image.height);
  }
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      // Three bytes per pixel, rows without padding: (1,1) starts at (640 + 1) * 3 = 1923.
      const std::size_t at = static_cast<std::size_t>(y * 640 + x) * 3;
      const Rgb got{rgb[at], rgb[at + 1], rgb[at + 2]};
      if (got != kVgaColours[ShowcasePixel(x, y)]) {
        return "pixel " + std::to_string(x) + "," + std::to_string(y);
      }
    }
  }
  return {};
}

std::vector<std::string> ShotFiles(const fs::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("SHOT")) names.push_back(name);
  }
  // Directory iteration has no defined order; sorting lets the tests compare against a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

class Screenshot : public ::testing::Test {
 protected:
  // Declared before files_, whose initialiser maps drive C to this path.
  TemporaryDirectory disk_;
  HostDosFiles files_{{{'C', disk_.Path()}}};
  Display display_ = ShowcaseDisplay();
};

TEST_F(Screenshot, TakesTheFirstFreeNumberAndWritesTheExactPicture) {
  // Numbers 1 and 3 are occupied, leaving a gap: the first shot takes 2, and the second has to
  // skip 3 and take 4.
  std::ofstream(disk_.Path() / "SHOT0001.PNG") << "someone's file";
  std::ofstream(disk_.Path() / "SHOT0003.PNG") << "another";
  EXPECT_EQ(SaveScreenshot(display_, files_), "SHOT0002.PNG");
  EXPECT_EQ(SaveScreenshot(display_, files_), "SHOT0004.PNG");
  EXPECT_EQ(DifferenceFromShowcase(disk_.Path() / "SHOT0002.PNG"), "");
  EXPECT_EQ(DifferenceFromShowcase(disk_.Path() / "SHOT0004.PNG"), "");
  std::string kept;
  std::getline(std::ifstream(disk_.Path() / "SHOT0001.PNG"), kept);
  EXPECT_EQ(kept, "someone's file");
}

TEST_F(Screenshot, OnlyF12InGraphicsModeIsTaken) {
  // The two keys differ only in their second byte, so F11 checks that a leading zero alone is not
  // enough.
  const DosKey f12{{0, 0x86}, 2};
  const DosKey f11{{0, 0x85}, 2};
  EXPECT_FALSE(TakeScreenshotKey(f11, display_, files_));
  display_.mode = VideoMode::Text80x25;
  EXPECT_FALSE(TakeScreenshotKey(f12, display_, files_));
  EXPECT_TRUE(ShotFiles(disk_.Path()).empty());
  display_.mode = VideoMode::Graphics640x480;
  EXPECT_TRUE(TakeScreenshotKey(f12, display_, files_));
  EXPECT_EQ(ShotFiles(disk_.Path()), std::vector<std::string>{"SHOT0001.PNG"});
}

// A disk with no room left: nothing is written and no piece stays behind.
TEST_F(Screenshot, AFullDiskLeavesNoFile) {
  // The small tmpfs covers the temporary directory, so it fills quickly without touching the real
  // disk. Mounting needs privileges, hence the skip.
  if (mount("gk-shot", disk_.Path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=16k") != 0) {
    GTEST_SKIP() << "cannot mount a small tmpfs here: " << std::strerror(errno);
  }
  // Unmounts on every way out of the test body, before the fixture destroys disk_. MNT_DETACH
  // detaches the mount even if something still holds it busy.
  struct Unmount {
    fs::path path;
    ~Unmount() { umount2(path.c_str(), MNT_DETACH); }
  } unmount{disk_.Path()};
  {
    // The inner scope closes the filler before the shot is tried. Blocks are written until the
    // stream reports a failure, which is how the loop ends.
    std::ofstream filler(disk_.Path() / "FILLER.DAT", std::ios::binary);
    const std::string block(1024, 'x');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
    }
  }
  EXPECT_EQ(SaveScreenshot(display_, files_), std::nullopt);
  EXPECT_TRUE(ShotFiles(disk_.Path()).empty());
}

// The showcase's picture in a terminal: F12 twice, then q leaves graphics
// mode and shows how many keys the program read.
class ScreenshotKey : public ::testing::Test {
 protected:
  // The showcase runs with maps_ as its working directory, which is where the tests look for the
  // shots.
  std::unique_ptr<PtyTerminal> Start(const std::string& user = {}) {
    PtyTerminal::Options options;
    options.workingDirectory = maps_.Path().string();
    options.user = user;
    return std::make_unique<PtyTerminal>(program_.Path(), std::vector<std::string>{"graphics"},
                                         options);
  }
  // A failed ASSERT returns from this helper only; the calling test carries on with its own
  // checks.
  static void PressAndCount(PtyTerminal& terminal) {
    // Keys are typed only once row 1 shows something, so that F12 arrives while the picture is up.
    ASSERT_TRUE(terminal.WaitFor([&] {
      return terminal.RowText(1).find_first_not_of(U' ') != std::u32string::npos;
    })) << "no picture";
    terminal.Type(keys::kF12);
    terminal.Type(keys::kF12);
    terminal.Type("q");
    ASSERT_TRUE(terminal.WaitForText(U"keys ")) << U8(terminal.ScreenText());
    // Both F12 presses must be missing from the count, and q is not counted either, so 0 is
    // expected.
    EXPECT_TRUE(terminal.Shows(U"keys 0")) << "the program saw F12:\n" << U8(terminal.ScreenText());
  }

  ProgramCopy program_{GK_TERMINAL_SHOWCASE};
  TemporaryDirectory maps_;
};

TEST_F(ScreenshotKey, TheHostTakesF12AndTheProgramNeverSeesIt) {
  // The temporary terminal is destroyed at the end of this statement, before the files are
  // examined.
  PressAndCount(*Start());
  EXPECT_EQ(ShotFiles(maps_.Path()), (std::vector<std::string>{"SHOT0001.PNG", "SHOT0002.PNG"}));
  EXPECT_EQ(DifferenceFromShowcase(maps_.Path() / "SHOT0001.PNG"), "");
}

// A map directory the player cannot write: no file, and the program goes on.
TEST_F(ScreenshotKey, AReadOnlyDirectoryChangesNothing) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to create an unprivileged user";
  const testing::TemporaryUser temporaryUser("gkshot");
  if (!temporaryUser.Problem().empty()) GTEST_SKIP() << temporaryUser.Problem();
  const std::string& user = temporaryUser.Name();
  // Others may enter and list the directory but not create files in it. This is set before the
  // start so that the unprivileged program can use it as its working directory.
  fs::permissions(maps_.Path(), fs::perms::owner_all | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read |
                                    fs::perms::others_exec);
  const auto terminal = Start(user);
  // The count must be 0 here too: F12 is kept from the program even when no file can be written.
  PressAndCount(*terminal);
  EXPECT_TRUE(ShotFiles(maps_.Path()).empty());
  // The showcase is still running after showing its count; another key lets it end, and exit code
  // 0 shows that the failed shots did not upset it.
  terminal->Type("x");
  const auto status = terminal->WaitForExit();
  ASSERT_TRUE(status.has_value()) << "the showcase did not end";
  EXPECT_EQ(ExitCode(*status), 0);
}

}  // namespace
}  // namespace gk::test
