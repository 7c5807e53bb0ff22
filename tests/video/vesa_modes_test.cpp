/*
 * Checks how DiscoverVesaModes turns what a video card reports into VesaInfo. Each test describes
 * a card in machine.vesa, runs Discover and then reads VesaInfo, which is not part of the fixture;
 * SetUp therefore resets the Mapper's state before each test. The cases cover a complete card, the
 * conversion of single fields, cards that yield no modes, a list that is too long and a mode whose
 * query fails.
 */
#include "video/vesa_modes.h"

#include <gtest/gtest.h>

#include "platform/host/devices/dosbox_vesa_card.h"
#include "platform/virtual/virtual_platform.h"
#include "shell/mapper_state.h"

namespace gk {
namespace {

class VesaModesTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetMapperState(); }
  void Discover() { machine.Run(DiscoverVesaModes); }
  VirtualPlatform machine;
};

TEST_F(VesaModesTest, DosBoxCardGivesItsFortyTwoModesInBiosOrder) {
  // The cast assigns the VesaCard part alone and leaves the rest of the machine's virtual card as
  // it was.
  static_cast<VesaCard&>(machine.vesa) = DosBoxS3Card();
  Discover();
  EXPECT_EQ(VesaInfo.VersionMajor, 2);
  EXPECT_EQ(VesaInfo.VersionMinor, 0);
  EXPECT_EQ(VesaInfo.OemName.Str(), "S3 Incorporated. Trio64");
  ASSERT_EQ(VesaInfo.ModeCount, 42);
  const VesaMode& first = VesaInfo.Modes[0];
  EXPECT_EQ(first.ModeNumber, 0x100);
  EXPECT_EQ(first.Width, 640);
  EXPECT_EQ(first.Height, 400);
  EXPECT_EQ(first.Colors, 256u);
  EXPECT_EQ(first.IsGraphics, 1);
  EXPECT_EQ(first.WindowGranularity, 64u * 1024);
  const VesaMode& last = VesaInfo.Modes[41];
  EXPECT_EQ(last.ModeNumber, 0x225);
  EXPECT_EQ(last.Width, 848);
  EXPECT_EQ(last.Height, 480);
}

TEST_F(VesaModesTest, ColoursFollowTheBitsPerPixelAndTextModesAreNoGraphics) {
  // Each row gives number, width, height, bits per pixel, attributes and window granularity in Kb.
  // Colours are 2 to the power of the bits, so 15 gives 32768, and 4 Kb becomes 4096 bytes.
  // Attribute bit 0x10 marks graphics: 0x1B has it, 0x0F does not.
  machine.vesa.modes = {{0x101, 640, 480, 8, 0x1B, 64},
                        {0x110, 640, 480, 15, 0x1B, 4},
                        {0x111, 640, 480, 16, 0x1B, 64},
                        {0x108, 80, 60, 4, 0x0F, 64}};
  Discover();
  ASSERT_EQ(VesaInfo.ModeCount, 4);
  EXPECT_EQ(VesaInfo.Modes[0].Colors, 256u);
  EXPECT_EQ(VesaInfo.Modes[1].Colors, 32768u);
  EXPECT_EQ(VesaInfo.Modes[1].WindowGranularity, 4096u);
  EXPECT_EQ(VesaInfo.Modes[2].Colors, 65536u);
  EXPECT_EQ(VesaInfo.Modes[3].Colors, 16u);
  EXPECT_EQ(VesaInfo.Modes[3].IsGraphics, 0);
  EXPECT_EQ(VesaInfo.Modes[3].Width, 80);
}

TEST_F(VesaModesTest, NoBiosWrongSignatureOrEmptyListGiveNoModes) {
  // The list holds a mode during the first two cases, so a count of 0 there can come only from the
  // absent BIOS or the wrong signature.
  machine.vesa.modes = {{0x101, 640, 480, 8, 0x1B, 64}};
  machine.vesa.present = false;
  Discover();
  EXPECT_EQ(VesaInfo.ModeCount, 0);

  machine.vesa.present = true;
  machine.vesa.signature = "VBE2";
  Discover();
  EXPECT_EQ(VesaInfo.ModeCount, 0);

  // The version and the card's name are read before the list.
  machine.vesa.signature = "VESA";
  // The high byte is the major version and the low byte the minor one.
  machine.vesa.version = 0x0102;
  machine.vesa.modes.clear();
  Discover();
  EXPECT_EQ(VesaInfo.ModeCount, 0);
  EXPECT_EQ(VesaInfo.VersionMajor, 1);
  EXPECT_EQ(VesaInfo.VersionMinor, 2);
  EXPECT_EQ(VesaInfo.OemName.Str(), "Virtual VGA");
}

TEST_F(VesaModesTest, ModesPastTheHundredthAreIgnored) {
  for (std::uint16_t i = 0; i < 150; ++i)
    machine.vesa.modes.push_back({static_cast<std::uint16_t>(0x300 + i), 640, 480, 8, 0x1B, 64});
  Discover();
  EXPECT_EQ(VesaInfo.ModeCount, 100);
  // Index 99 is the last one kept, mode 0x363; the 50 modes after it are dropped.
  EXPECT_EQ(VesaInfo.Modes[99].ModeNumber, 0x300 + 99);
}

TEST_F(VesaModesTest, ModeWhoseInformationFailsKeepsTheModeBeforeIt) {
  machine.vesa.modes = {{0x101, 640, 480, 8, 0x1B, 64}, {0x103, 800, 600, 8, 0x1B, 64}};
  machine.vesa.failingModes = {0x103};
  Discover();
  ASSERT_EQ(VesaInfo.ModeCount, 2);
  EXPECT_EQ(VesaInfo.Modes[1].ModeNumber, 0x103);
  // The card lists 0x103 as 800 by 600, but since its query fails the entry has its own number
  // with the size left from 0x101.
  EXPECT_EQ(VesaInfo.Modes[1].Width, 640);
  EXPECT_EQ(VesaInfo.Modes[1].Height, 480);
}

}  // namespace
}  // namespace gk
