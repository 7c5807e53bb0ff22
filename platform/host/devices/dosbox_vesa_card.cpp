// The VESA card DOSBox emulates, for the modes the game will find there.
#include "platform/host/devices/dosbox_vesa_card.h"

#include <array>

namespace gk {
namespace {

struct DosBoxMode {
  std::uint16_t number;
  std::uint16_t width;
  std::uint16_t height;
  std::uint8_t bitsPerPixel;
};

// The card's modes in the order its BIOS lists them.
constexpr std::array<DosBoxMode, 42> kModes{{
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
}};

// Supported, extended information, colour, graphics; a linear frame
// buffer for the packed and direct colour modes, not the planar ones.
constexpr std::uint16_t kPlanarAttributes = 0x001B;
constexpr std::uint16_t kLinearAttributes = 0x009B;
constexpr std::uint16_t kGranularityKb = 64;

}  // namespace

VesaCard DosBoxS3Card() {
  VesaCard card;
  card.oemName = "S3 Incorporated. Trio64";
  card.memoryBlocks = 32;  // 2 MB
  for (const DosBoxMode& mode : kModes) {
    const std::uint16_t attributes = mode.bitsPerPixel == 4 ? kPlanarAttributes : kLinearAttributes;
    card.modes.push_back(
        {mode.number, mode.width, mode.height, mode.bitsPerPixel, attributes, kGranularityKb});
  }
  return card;
}

}  // namespace gk
