/*
 * Checks the emulated VESA BIOS against a table of expected modes. Tests call it with a function
 * number, a mode and a buffer, then decode the bytes it left there. Controller information holds
 * far pointers into the card's ROM, which are followed with ReadByte, while mode information is
 * read straight from the buffer. Failing calls start from a filled buffer, so that a stray write
 * shows.
 */
#include "platform/host/devices/dosbox_vesa_card.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gk {
namespace {

struct ExpectedMode {
  std::uint16_t number;
  std::uint16_t width;
  std::uint16_t height;
  std::uint8_t bitsPerPixel;
};

// DOSBox 0.74's S3 card, as measured.
const std::vector<ExpectedMode> kDosBoxModes = {
    {0x100, 640, 400, 8},   {0x101, 640, 480, 8},   {0x102, 800, 600, 4},   {0x103, 800, 600, 8},
    {0x104, 1024, 768, 4},  {0x105, 1024, 768, 8},  {0x106, 1280, 1024, 4}, {0x107, 1280, 1024, 8},
    {0x10D, 320, 200, 15},  {0x10E, 320, 200, 16},  {0x10F, 320, 200, 32},  {0x110, 640, 480, 15},
    {0x111, 640, 480, 16},  {0x112, 640, 480, 32},  {0x113, 800, 600, 15},  {0x114, 800, 600, 16},
    {0x115, 800, 600, 32},  {0x116, 1024, 768, 15}, {0x117, 1024, 768, 16}, {0x150, 320, 200, 8},
    {0x151, 320, 240, 8},   {0x152, 320, 400, 8},   {0x153, 320, 480, 8},   {0x160, 320, 240, 15},
    {0x161, 320, 400, 15},  {0x162, 320, 480, 15},  {0x165, 640, 400, 15},  {0x170, 320, 240, 16},
    {0x171, 320, 400, 16},  {0x172, 320, 480, 16},  {0x175, 640, 400, 16},  {0x190, 320, 240, 32},
    {0x191, 320, 400, 32},  {0x192, 320, 480, 32},  {0x207, 1152, 864, 8},  {0x209, 1152, 864, 15},
    {0x20A, 1152, 864, 16}, {0x213, 640, 400, 32},  {0x222, 848, 480, 8},   {0x223, 848, 480, 15},
    {0x224, 848, 480, 16},  {0x225, 848, 480, 32},
};

// Reads a little-endian word: the bytes 0x4F, 0x01 give 0x014F. The caller must keep offset + 1
// inside the buffer.
std::uint16_t Word(const VesaBuffer& buffer, std::size_t offset) {
  return static_cast<std::uint16_t>(buffer[offset] | (buffer[offset + 1] << 8));
}

// Follows the far pointer at `offset` of the controller information.
struct FarPointer {
  std::uint16_t segment;
  std::uint16_t offset;
};
// A real-mode far pointer stores its offset first and its segment second: for the pointer at 6,
// the offset is in bytes 6-7 and the segment in 8-9.
FarPointer PointerAt(const VesaBuffer& buffer, std::size_t offset) {
  return {Word(buffer, offset + 2), Word(buffer, offset)};
}

TEST(DosBoxVesaCard, ControllerInfoLeadsToTheOemTextAndTheModeList) {
  TableVesaBios bios{DosBoxS3Card()};
  VesaBuffer info{};
  // In a VBE result the low byte 0x4F means that the function is supported and the high byte is
  // the status, so 0x004F is success and 0x014F a failed call.
  ASSERT_EQ(bios.Call(0x4F00, 0, info), 0x004F);
  EXPECT_EQ(std::string(info.begin(), info.begin() + 4), "VESA");
  EXPECT_EQ(info[4], 0);  // minor version
  EXPECT_EQ(info[5], 2);  // major version

  const FarPointer oem = PointerAt(info, 6);
  std::string oemText;
  for (std::uint16_t at = oem.offset; bios.ReadByte(oem.segment, at) != 0; ++at)
    oemText += static_cast<char>(bios.ReadByte(oem.segment, at));
  EXPECT_EQ(oemText, "S3 Incorporated. Trio64");

  const FarPointer list = PointerAt(info, 14);
  std::vector<std::uint16_t> modes;
  // The list is a run of words ended by 0xFFFF. The size limit ends the loop if that mark is
  // absent, and the count check below then fails instead of the test hanging.
  for (std::uint16_t at = list.offset;; at += 2) {
    const std::uint16_t mode = static_cast<std::uint16_t>(
        bios.ReadByte(list.segment, at) | (bios.ReadByte(list.segment, at + 1) << 8));
    if (mode == 0xFFFF || modes.size() > 100) break;
    modes.push_back(mode);
  }
  // Must stop on a mismatch, since the loop indexes the expected table by the position in the list
  // read.
  ASSERT_EQ(modes.size(), kDosBoxModes.size());
  for (std::size_t i = 0; i < modes.size(); ++i)
    EXPECT_EQ(modes[i], kDosBoxModes[i].number) << "entry " << i;
}

TEST(DosBoxVesaCard, ModeInfoOfEveryListedMode) {
  TableVesaBios bios{DosBoxS3Card()};
  for (const ExpectedMode& mode : kDosBoxModes) {
    SCOPED_TRACE(::testing::Message() << std::hex << "mode " << mode.number);
    VesaBuffer info;
    // With a nonzero fill, a byte the call skipped would keep 0xEE; the check of byte 255 catches
    // a block that was not cleared to its end.
    info.fill(0xEE);  // the BIOS writes the whole structure
    ASSERT_EQ(bios.Call(0x4F01, mode.number, info), 0x004F);
    EXPECT_TRUE(Word(info, 0) & 0x10) << "graphics attribute";
    EXPECT_EQ(Word(info, 4), 64) << "granularity";
    EXPECT_EQ(Word(info, 18), mode.width);
    EXPECT_EQ(Word(info, 20), mode.height);
    EXPECT_EQ(info[25], mode.bitsPerPixel);
    EXPECT_EQ(info[255], 0);
  }
}

TEST(DosBoxVesaCard, UnknownModeFailsAndLeavesTheBufferAlone) {
  TableVesaBios bios{DosBoxS3Card()};
  // 0x4101 is the listed mode 0x101 with bit 14 set, so the lookup must compare the whole number
  // and not mask off flag bits.
  for (std::uint16_t mode : {0x0000, 0x0003, 0x0108, 0x01FF, 0x4101, 0xFFFF}) {
    VesaBuffer info;
    info.fill(0x5A);
    EXPECT_EQ(bios.Call(0x4F01, mode, info), 0x014F) << std::hex << mode;
    for (std::uint8_t byte : info) ASSERT_EQ(byte, 0x5A) << std::hex << mode;
  }
}

TEST(DosBoxVesaCard, WithoutVesaBiosControllerInfoFails) {
  VesaCard absent = DosBoxS3Card();
  // Only this flag differs from the working card, so the failures below come from it and not from
  // an empty mode list.
  absent.present = false;
  TableVesaBios bios{absent};
  VesaBuffer info;
  info.fill(0x5A);
  EXPECT_NE(bios.Call(0x4F00, 0, info), 0x004F);
  EXPECT_NE(std::string(info.begin(), info.begin() + 4), "VESA");
  EXPECT_NE(bios.Call(0x4F01, 0x101, info), 0x004F);
}

TEST(DosBoxVesaCard, MemoryOutsideTheRomReadsAsZero) {
  TableVesaBios bios{DosBoxS3Card()};
  // Linear addresses are segment * 16 + offset: 0xBFFF:0x000F is 0xBFFFF, and 0xFFFF:0xFFFF is
  // 0x10FFEF, beyond the first megabyte.
  EXPECT_EQ(bios.ReadByte(0x0000, 0x0000), 0);
  EXPECT_EQ(bios.ReadByte(0xBFFF, 0x000F), 0);
  EXPECT_EQ(bios.ReadByte(0xFFFF, 0xFFFF), 0);
  EXPECT_EQ(bios.ReadByte(TableVesaBios::kRomSegment, TableVesaBios::kOemTextOffset), 'S');
  // The same byte through another segment:offset pair.
  EXPECT_EQ(bios.ReadByte(TableVesaBios::kRomSegment + 0x10, TableVesaBios::kOemTextOffset - 0x100),
            'S');
}

}  // namespace
}  // namespace gk
