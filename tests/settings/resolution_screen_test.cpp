/*
 * Drives the resolution list and the check before a game start on a virtual machine whose graphics
 * card each test chooses. Both compare the screen lines of GORVASH.CFG with the VESA modes found
 * on the card, so the modes are discovered at the start of each run. Keys and screen checks are
 * queued before the run and worked through in order. Afterwards the whole config file is compared,
 * which shows both what was written and that the other lines were left alone.
 */
#include "settings/resolution_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launch/game_start.h"
#include "platform/host/devices/dosbox_vesa_card.h"
#include "platform/virtual/virtual_platform.h"
#include "settings/mapper_settings.h"
#include "settings/session_state.h"
#include "shell/mapper_state.h"
#include "tests/support/golden_screen.h"
#include "tests/support/host_files.h"
#include "video/vesa_modes.h"

namespace gk {
namespace {

using testing::InodeOf;
using testing::ReadHostFile;
using testing::WriteHostFile;

constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kEsc = 27;
// Scan codes of the arrow keys, sent with PushExtended. As characters the same codes are H (0x48)
// and P (0x50), which is why those capitals move the selection as well.
constexpr std::uint8_t kUp = 0x48;
constexpr std::uint8_t kDown = 0x50;

// Puts the screen lines between fixed ones, so a comparison of the whole text also notices damage
// to the lines around them.
std::string GameConfig(const std::string& screenLines) {
  return "[Setup]\r\nSetupVersion = \"1.4\"\r\n[Screen Setup]\r\n" + screenLines +
         "ScreenSize = 0\r\n[Comm Setup]\r\nPlayerName = \"Ann\"\r\n";
}

// Mode 1 goes with a VESA resolution given by width and height, mode 2 with the normal 320x200.
std::string ScreenLines(int mode, int width, int height) {
  return "ScreenMode = " + std::to_string(mode) + "\r\nScreenWidth = " + std::to_string(width) +
         "\r\nScreenHeight = " + std::to_string(height) + "\r\n";
}

// The letters of the attribute maps.
constexpr testing::AttributeLegend kResolutionLegend = {
    {' ', 0x07}, {'t', 0x6E}, {'p', 0x1F}, {'l', 0x1A}, {'f', 0x19}, {'c', 0x3F}, {'m', 0x4E}};

// Number, size and depth vary and the last two values are fixed. 8 bits per pixel means 256
// colours, the depth the list offers; modes of 16 bits are left out.
VesaModeEntry Mode(std::uint16_t number, std::uint16_t width, std::uint16_t height,
                   std::uint8_t bits = 8) {
  return {number, width, height, bits, 0x1B, 64};
}

class ResolutionTest : public ::testing::Test {
 protected:
  // The game directory must be set, as GORVASH.CFG is looked for there.
  void SetUp() override {
    ResetMapperState();
    MapperSettings.GameDirectory.Assign("C:\\GAME");
  }
  void TearDown() override { ResetMapperState(); }

  // The card of the edge cases: its four 256-colour modes out of order,
  // with a 16-bit mode among them.
  void FourModeCard() {
    machine.vesa.modes = {Mode(0x103, 800, 600), Mode(0x101, 640, 480), Mode(0x111, 640, 480, 16),
                          Mode(0x105, 1024, 768), Mode(0x100, 640, 400)};
  }
  // Without a VESA BIOS no mode is found, and the list comes down to the normal mode.
  void NoVesaBios() { machine.vesa.present = false; }
  void Configure(const std::string& screenLines) {
    WriteHostFile(Config(), GameConfig(screenLines));
  }
  std::filesystem::path Config() const { return machine.HostPath("GAME/GORVASH.CFG"); }

  // Discovery and operation share one machine run, in this order, as the operation works on the
  // modes just found. A second call in the same test discovers them afresh.
  std::optional<int> Run(void (*operation)(Platform&)) {
    return machine.Run([operation](Platform& p) {
      DiscoverVesaModes(p);
      operation(p);
    });
  }

  // The labels of the list and the one marked as selected.
  std::vector<std::string> ListedLabels() const {
    std::vector<std::string> labels;
    for (int row = 1; row <= 25; ++row) {
      const std::string cell = machine.Text(35, row, 9);
      if (machine.Char(33, row) == 0xBA && cell.find_first_not_of(' ') != std::string::npos)
        labels.push_back(cell.substr(cell.find_first_not_of(' ')));
    }
    return labels;
  }
  // The selection bar reaches from column 34 to 45, so both ends must show its attribute 0x3F. The
  // text "(none)" makes a failure readable when no row has it.
  std::string SelectedLabel() const {
    for (int row = 1; row <= 25; ++row) {
      if (machine.Attribute(34, row) == 0x3F && machine.Attribute(45, row) == 0x3F) {
        const std::string cell = machine.Text(35, row, 9);
        return cell.substr(cell.find_first_not_of(' '));
      }
    }
    return "(none)";
  }
  // Queued between keys, this sees the selection after the keys before it. The label is captured
  // by value, as the check runs later.
  void ExpectSelected(const std::string& label) {
    machine.PushCheck([this, label] { EXPECT_EQ(SelectedLabel(), label) << machine.Dump(); });
  }

  VirtualPlatform machine;
};

TEST_F(ResolutionTest, ListIsSortedStartsOnTheConfiguredModeAndEntryOneWritesTheNormalMode) {
  FourModeCard();
  Configure(ScreenLines(1, 640, 480));
  machine.PushCheck([this] {
    // Sorted by width, although the card reports 800x600 first. The 16-bit 640x480 is missing, so
    // that label appears once.
    EXPECT_EQ(ListedLabels(),
              (std::vector<std::string>{"*320x200", "640x400", "640x480", "800x600", "1024x768"}));
    EXPECT_EQ(SelectedLabel(), "640x480");
    EXPECT_NE(machine.Row(1).find("Virtual VGA (VESA 2.0)"), std::string::npos);
    // The small box on the left shows the configured resolution, apart from the selection in the
    // list.
    EXPECT_EQ(machine.Text(9, 12, 11), "Resolution:");
    EXPECT_EQ(machine.Text(11, 13, 7), "640x480");
    // 18 and 19 are the up and down arrows in code page 437.
    EXPECT_NE(
        machine.Row(25).find("Change <\x18,\x19>          Confirm <Enter>          Cancel <Esc>"),
        std::string::npos);
    EXPECT_EQ(machine.Attribute(1, 25), 0x6E);
  });
  // Up past the first entry stays there: no wrap-around.
  for (int i = 0; i < 3; ++i) machine.PushExtended(kUp);
  ExpectSelected("*320x200");
  machine.PushKey(kEnter);
  EXPECT_FALSE(Run(SelectResolution).has_value());
  EXPECT_EQ(ReadHostFile(Config()), GameConfig(ScreenLines(2, 320, 200)));
}

// The card the game finds in DOSBox: its eleven 256-colour modes, 320x200
// among them beside the normal mode.
TEST_F(ResolutionTest, DosBoxCardOffersItsTwoHundredFiftySixColourModes) {
  // The cast limits the assignment to the VesaCard part of the virtual card, its data, and leaves
  // the rest of the object as it is.
  static_cast<VesaCard&>(machine.vesa) = DosBoxS3Card();
  Configure(ScreenLines(1, 848, 480));
  machine.PushCheck([this] {
    // Equal widths are ordered by height, and the normal mode stands before the card's own
    // 320x200. The star keeps the two apart: they are different entries that write different
    // modes.
    EXPECT_EQ(ListedLabels(),
              (std::vector<std::string>{"*320x200", "320x200", "320x240", "320x400", "320x480",
                                        "640x400", "640x480", "800x600", "848x480", "1024x768",
                                        "1152x864", "1280x1024"}));
    EXPECT_EQ(SelectedLabel(), "848x480");
    EXPECT_NE(machine.Row(1).find("S3 Incorporated. Trio64 (VESA 2.0)"), std::string::npos);
  });
  machine.PushExtended(kUp);
  machine.PushKey(kEnter);
  EXPECT_FALSE(Run(SelectResolution).has_value());
  // One step up from 848x480 is 800x600, a VESA entry, so ScreenMode stays 1.
  EXPECT_EQ(ReadHostFile(Config()), GameConfig(ScreenLines(1, 800, 600)));
}

// Twelve entries and two frame lines fill rows 6 to 19, and the row marked c is the selection bar.
// The frame keeps its own attribute at both ends of that row.
TEST_F(ResolutionTest, ScreenOfTheDosBoxCard) {
  static_cast<VesaCard&>(machine.vesa) = DosBoxS3Card();
  Configure(ScreenLines(1, 800, 600));
  machine.PushCheck([this] {
    EXPECT_SCREEN(machine.display, R"(
 1|                      S3 Incorporated. Trio64 (VESA 2.0)
 2|
 3|
 4|
 5|
 6|                                ╔════════════╗
 7|                                ║  *320x200  ║
 8|                                ║   320x200  ║
 9|                                ║   320x240  ║
10|                                ║   320x400  ║
11|      ╔═════════════╗           ║   320x480  ║
12|      ║ Resolution: ║           ║   640x400  ║
13|      ║   800x600   ║           ║   640x480  ║
14|      ╚═════════════╝           ║   800x600  ║
15|                                ║   848x480  ║
16|      * = Normal Mode           ║  1024x768  ║
17|                                ║  1152x864  ║
18|                                ║ 1280x1024  ║
19|                                ╚════════════╝
20|
21|
22|
23|
24|
25|          Change <↑,↓>          Confirm <Enter>          Cancel <Esc>
)",
                  R"(
 1|tttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttt
 2|
 3|
 4|
 5|
 6|                                pppppppppppppp
 7|                                pppppppppppppp
 8|                                pppppppppppppp
 9|                                pppppppppppppp
10|                                pppppppppppppp
11|      ppppppppppppppp           pppppppppppppp
12|      ppppppppppppppp           pppppppppppppp
13|      ppplllllllllppp           pppppppppppppp
14|      ppppppppppppppp           pccccccccccccp
15|                                pppppppppppppp
16|     fffffffffffffffff          pppppppppppppp
17|                                pppppppppppppp
18|                                pppppppppppppp
19|                                pppppppppppppp
20|
21|
22|
23|
24|
25|tttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttt
)",
                  kResolutionLegend);
  });
  machine.PushKey(kEsc);
  EXPECT_FALSE(Run(SelectResolution).has_value());
}

TEST_F(ResolutionTest, DownArrowAndCapitalPMoveDownAndHMovesUpWithoutWrapping) {
  FourModeCard();
  Configure(ScreenLines(1, 800, 600));
  ExpectSelected("800x600");
  // The capitals act like the arrows. P goes from 800x600 to the last entry, the arrow then finds
  // nothing below, and HH goes back two entries to 640x480.
  machine.PushText("P");
  ExpectSelected("1024x768");
  machine.PushExtended(kDown);
  ExpectSelected("1024x768");
  machine.PushText("HH");
  ExpectSelected("640x480");
  machine.PushKey(kEnter);
  EXPECT_FALSE(Run(SelectResolution).has_value());
  EXPECT_EQ(ReadHostFile(Config()), GameConfig(ScreenLines(1, 640, 480)));
}

// The selection is moved first, so this would notice a move that writes at once. The same inode
// shows that the file was not even rewritten with its old text.
TEST_F(ResolutionTest, EscWritesNothing) {
  FourModeCard();
  Configure(ScreenLines(1, 1024, 768));
  const auto inode = InodeOf(Config());
  machine.PushExtended(kUp);
  machine.PushKey(kEsc);
  EXPECT_FALSE(Run(SelectResolution).has_value());
  EXPECT_EQ(InodeOf(Config()), inode);
  EXPECT_EQ(ReadHostFile(Config()), GameConfig(ScreenLines(1, 1024, 768)));
}

// 800x600 is configured, but without VESA it cannot be shown. The screen first reports this, then
// writes the normal mode and then opens the list. The switch does not wait for Enter: Esc
// afterwards leaves 320x200 in the file.
TEST_F(ResolutionTest, ModeOfAnotherMachineIsSwitchedToTheNormalModeOnTheScreen) {
  NoVesaBios();
  Configure(ScreenLines(1, 800, 600));
  // The flush at the end of the switch: both messages are up.
  machine.PushCheck([this] {
    EXPECT_EQ(machine.Text(28, 12, 25), "Vesa mode not supported !");
    EXPECT_EQ(machine.Text(27, 13, 28), "Switching to low resolution.");
    EXPECT_EQ(machine.Attribute(27, 13), 0x4E);
    // An exact time, so a wait that is added, dropped or changed in the switch fails here.
    EXPECT_EQ(machine.clock.Now(), 4400u);
    EXPECT_SCREEN(machine.display, R"(
 1|                           No VESA driver detected !
 2|
 3|
 4|
 5|
 6|
 7|
 8|
 9|
10|
11|      ╔═════════════╗   ╔══════════════════════════════╗
12|      ║ Resolution: ║   ║  Vesa mode not supported !   ║
13|      ║   800x600   ║   ║ Switching to low resolution. ║
14|      ╚═════════════╝   ╚══════════════════════════════╝
15|
16|      * = Normal Mode
17|
18|
19|
20|
21|
22|
23|
24|
25|          Change <↑,↓>          Confirm <Enter>          Cancel <Esc>
)",
                  R"(
 1|tttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttt
 2|
 3|
 4|
 5|
 6|
 7|
 8|
 9|
10|
11|      ppppppppppppppp   pppppppppppppppppppppppppppppppp
12|      ppppppppppppppp   pppppppppppppppppppppppppppppppp
13|      ppplllllllllppp   pmmmmmmmmmmmmmmmmmmmmmmmmmmmmmmp
14|      ppppppppppppppp   pppppppppppppppppppppppppppppppp
15|
16|     fffffffffffffffff
17|
18|
19|
20|
21|
22|
23|
24|
25|tttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttttt
)",
                  kResolutionLegend);
  });
  // Holds the Esc back until the list is waiting, past the flush that ends the switch.
  machine.PushPause(1);
  machine.PushCheck([this] {
    EXPECT_NE(machine.Row(1).find("No VESA driver detected !"), std::string::npos);
    EXPECT_EQ(ListedLabels(), std::vector<std::string>{"*320x200"});
    EXPECT_EQ(SelectedLabel(), "*320x200");
    EXPECT_EQ(machine.Text(10, 13, 8), "*320x200");
  });
  machine.PushKey(kEsc);
  EXPECT_FALSE(Run(SelectResolution).has_value());
  EXPECT_EQ(ReadHostFile(Config()), GameConfig(ScreenLines(2, 320, 200)));
}

// The switch writes the normal mode itself, not whichever entry sorts
// first: a narrower 256-colour mode of the card heads the sorted list.
TEST_F(ResolutionTest, SwitchWritesTheNormalModeWhenANarrowerModeSortsFirst) {
  machine.vesa.modes = {Mode(0x101, 640, 480), Mode(0x140, 256, 192)};
  Configure(ScreenLines(1, 800, 600));
  machine.PushPause(1);
  machine.PushCheck([this] {
    // The normal mode takes its place by width like the others and comes second here, so code must
    // not take the first entry for it.
    EXPECT_EQ(ListedLabels(), (std::vector<std::string>{"256x192", "*320x200", "640x480"}));
    EXPECT_EQ(SelectedLabel(), "*320x200");
  });
  machine.PushKey(kEsc);
  EXPECT_FALSE(Run(SelectResolution).has_value());
  EXPECT_EQ(ReadHostFile(Config()), GameConfig(ScreenLines(2, 320, 200)));
}

// A label of the full ten characters is wider than its field of nine: it is
// written whole from column 35, as a field width never cuts a text.
TEST_F(ResolutionTest, TenCharacterLabelIsWrittenWhole) {
  machine.vesa.modes = {Mode(0x101, 640, 480), Mode(0x1FF, 10240, 7680)};
  Configure(ScreenLines(1, 10240, 7680));
  machine.PushCheck([this] {
    // The ten characters fill columns 35 to 44 and use up one of the two blanks behind a normal
    // label. Column 45 stays blank and the frame stays in column 46, so the row keeps its shape.
    EXPECT_EQ(machine.Text(34, 14, 13), " 10240x7680 \xBA");
    EXPECT_EQ(machine.Attribute(34, 14), 0x3F) << "selected: the current text";
    EXPECT_EQ(machine.Attribute(45, 14), 0x3F);
  });
  machine.PushKey(kEsc);
  EXPECT_FALSE(Run(SelectResolution).has_value());
}

// The check before the start reports the unsupported mode and ends with exit code 0. Unlike the
// resolution screen it does not switch, so the file keeps 800x600.
TEST_F(ResolutionTest, StartWithAModeThisMachineLacksEndsAndLeavesTheFile) {
  NoVesaBios();
  Configure(ScreenLines(1, 800, 600));
  EXPECT_EQ(Run(PreLaunchCheck), 0);
  const std::string message = "  Selected resolution (800x600) not supported !";
  EXPECT_EQ(machine.Row(3).substr(0, message.size()), message);
  EXPECT_EQ(ReadHostFile(Config()), GameConfig(ScreenLines(1, 800, 600)));
}

TEST_F(ResolutionTest, OnlyTheFirstTwentyOneVesaModesOfTwoHundredFiftySixColoursCount) {
  // The two depths alternate, so a limit that also counted the 16-bit modes would be used up long
  // before the 21st mode of 256 colours. Each width occurs once per depth: 400, 408 and so on.
  for (std::uint16_t i = 0; i < 25; ++i) {
    machine.vesa.modes.push_back(Mode(0x200 + i, 400 + 8 * i, 300, 8));
    machine.vesa.modes.push_back(Mode(0x300 + i, 400 + 8 * i, 300, 16));
  }
  Configure(ScreenLines(1, 400 + 8 * 20, 300));  // the 21st
  machine.PushCheck([this] {
    const auto labels = ListedLabels();
    // 21 VESA modes and the normal mode. With the two frame lines they take 24 rows, from row 1
    // on.
    ASSERT_EQ(labels.size(), 22u);
    EXPECT_EQ(labels.front(), "*320x200");
    // i = 20 gives 400 + 160 = 560, the last mode that still counts.
    EXPECT_EQ(labels.back(), "560x300");
    EXPECT_EQ(SelectedLabel(), "560x300");
    EXPECT_EQ(machine.Char(33, 1), 0xC9);  // the frame's top reaches the title row
  });
  machine.PushKey(kEsc);
  EXPECT_FALSE(Run(SelectResolution).has_value());
  EXPECT_FALSE(Run(PreLaunchCheck).has_value());

  // i = 21 gives a width of 568. The card has this mode, but it lies behind the limit, so the
  // check treats it as not supported.
  Configure(ScreenLines(1, 400 + 8 * 21, 300));  // the 22nd
  EXPECT_EQ(Run(PreLaunchCheck), 0);
}

// Mode 1 without a width names no resolution that could be looked up. It counts as the normal
// mode, so the start goes on and the list opens on *320x200 without a switch.
TEST_F(ResolutionTest, MissingWidthLineCountsAsTheNormalModeAndNeverLoops) {
  FourModeCard();
  Configure("ScreenMode = 1\r\nScreenHeight = 600\r\n");
  EXPECT_FALSE(Run(PreLaunchCheck).has_value());
  ExpectSelected("*320x200");
  machine.PushCheck([this] { EXPECT_EQ(machine.Text(10, 13, 8), "*320x200"); });
  // One step down from *320x200 is 640x400, which supplies the height of 400 expected below.
  machine.PushText("P");
  machine.PushKey(kEnter);
  EXPECT_FALSE(Run(SelectResolution).has_value());
  // No line is added: only the lines that are there change.
  EXPECT_EQ(ReadHostFile(Config()), GameConfig("ScreenMode = 1\r\nScreenHeight = 400\r\n"));
}

TEST_F(ResolutionTest, SwitchThatCannotTakeEffectHappensOnceAndShowsTheList) {
  // The switch rewrites the first line holding a key and the game reads the
  // last: a commented copy before the real line keeps 800x600 configured.
  NoVesaBios();
  // The switch changes the two commented lines, and 800x600 is still configured when the file is
  // read again. A screen that switched until the mode fits would go round forever; this one goes
  // on to the list after a single try.
  Configure("; ScreenWidth = 800\r\n; ScreenHeight = 600\r\n" + ScreenLines(1, 800, 600));
  machine.PushPause(1);
  machine.PushCheck([this] { EXPECT_EQ(SelectedLabel(), "*320x200"); });
  machine.PushKey(kEsc);
  EXPECT_FALSE(Run(SelectResolution).has_value());
  // 4400 for one switch, as in the test above, and 1 for the pause in the script. A second switch
  // would show as a later time.
  EXPECT_EQ(machine.clock.Now(), 4401u);
}

TEST_F(ResolutionTest, ConfirmingAfterTheGameConfigVanishedEnds) {
  FourModeCard();
  Configure(ScreenLines(1, 640, 480));
  // Removes the file while the list is already waiting, so that it is gone by the time Enter asks
  // for the write.
  machine.PushCheck([this] { std::filesystem::remove(Config()); });
  machine.PushKey(kEnter);
  EXPECT_EQ(Run(SelectResolution), 0);
  EXPECT_EQ(machine.Row(3).substr(0, 25), "  GORVASH.CFG not found !");
}

// The driver matters to a network start alone. The same machine passes without the flag, fails
// once NetworkStart is set and passes again when the driver is there.
TEST_F(ResolutionTest, NetworkStartRequiresTheIpxDriver) {
  FourModeCard();
  Configure(ScreenLines(1, 640, 480));
  machine.ipx.installed = false;
  EXPECT_FALSE(Run(PreLaunchCheck).has_value());  // not a network start
  NetworkStart = true;
  EXPECT_EQ(Run(PreLaunchCheck), 0);
  EXPECT_EQ(machine.Row(3).substr(0, 25), "  IPX driver not loaded !");
  // The message stands on row 3 and the cursor is left on row 5, so later output does not
  // overwrite it.
  EXPECT_EQ(machine.console.WhereY(), 5);
  machine.ipx.installed = true;
  EXPECT_FALSE(Run(PreLaunchCheck).has_value());
}

}  // namespace
}  // namespace gk
