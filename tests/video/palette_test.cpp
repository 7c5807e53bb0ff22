/*
 * Checks palette reads, writes, blackouts and fades against a virtual platform whose DAC and
 * retrace keep records. The fade tests gather evidence in two ways: a callback copies the DAC
 * after each pass, and the retrace device stores the DAC and its write count as each frame begins.
 * The two differ by one pass, because a fade waits for the retrace before it writes. The fixture
 * owns the platform, so each test starts with a fresh DAC and clock.
 */
#include "video/palette.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/virtual/virtual_platform.h"

namespace gk {
namespace {

using Colour = std::array<std::uint8_t, 3>;

class PaletteTest : public ::testing::Test {
 protected:
  Platform& p() { return vp.platform(); }
  Colour DacColour(int index) const { return ColourOf(vp.display.dac.entries, index); }
  static Colour ColourOf(const std::array<std::uint8_t, 768>& entries, int index) {
    const auto i = static_cast<std::size_t>(index * 3);
    return {entries[i], entries[i + 1], entries[i + 2]};
  }
  static void SetColour(Palette& palette, int index, Colour colour) {
    for (std::size_t c = 0; c < 3; ++c)
      palette[static_cast<std::size_t>(index * 3) + c] = colour[c];
  }
  // A palette whose every entry differs from the mode's default colours.
  static Palette Ramp() {
    Palette palette;
    // The modulus keeps components within the DAC's range of 0 to 63; colour 21 takes bytes 63 to
    // 65 and so becomes {63, 0, 1}.
    for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<std::uint8_t>(i % 64);
    return palette;
  }
  // The DAC as it stands after each pass of a fade.
  std::function<void()> RecordPasses(std::vector<std::array<std::uint8_t, 768>>& passes) {
    // The callback holds a reference, so the vector must outlive the fade; each push copies the
    // whole DAC.
    return [this, &passes] { passes.push_back(vp.display.dac.entries); };
  }

  VirtualPlatform vp;
};

TEST_F(PaletteTest, FadeInScalesEachComponentDownToTheStep) {
  Palette palette{};
  SetColour(palette, 9, {63, 32, 0});
  std::vector<std::array<std::uint8_t, 768>> passes;
  FadeIn(p(), palette, 0, 255, 30, RecordPasses(passes));

  // Steps 0 and 30 both get a pass, hence 31. Pass k holds component * k / 30 rounded down, so 63
  // gives 2 at pass 1 and 31 at pass 15.
  ASSERT_EQ(passes.size(), 31u);
  EXPECT_EQ(ColourOf(passes[0], 9), (Colour{0, 0, 0}));
  EXPECT_EQ(ColourOf(passes[1], 9), (Colour{2, 1, 0}));
  EXPECT_EQ(ColourOf(passes[15], 9), (Colour{31, 16, 0}));
  EXPECT_EQ(ColourOf(passes[30], 9), (Colour{63, 32, 0}));
  EXPECT_EQ(vp.display.dac.entries, palette);
}

TEST_F(PaletteTest, EachPassWaitsForTheRetraceBeforeItWritesTheDac) {
  Palette palette{};
  SetColour(palette, 9, {63, 32, 0});
  const std::uint64_t writesBefore = vp.display.dac.writes;
  FadeIn(p(), palette, 0, 255, 30);

  ASSERT_EQ(vp.retrace.frames.size(), 31u);
  for (std::size_t k = 0; k < vp.retrace.frames.size(); ++k) {
    // Retrace k comes before pass k is written, so only k passes of 768 bytes are counted: 1536 at
    // retrace 2.
    EXPECT_EQ(vp.retrace.frames[k].dacWrites, writesBefore + k * 768) << "retrace " << k;
  }
  // What each frame shows is the pass before it, without any after-step.
  EXPECT_EQ(ColourOf(vp.retrace.frames[2].dac, 9), (Colour{2, 1, 0}));
  EXPECT_EQ(ColourOf(vp.retrace.frames[16].dac, 9), (Colour{31, 16, 0}));
  EXPECT_GE(vp.clock.Now(), 31u * 1000 / 70) << "a fade of n steps lasts n + 1 frames";
}

TEST_F(PaletteTest, FadeOutStartsAtThePaletteEndsBlackAndLeavesThePaletteAlone) {
  const Palette palette = Ramp();
  const Palette saved = palette;
  std::vector<std::array<std::uint8_t, 768>> passes;
  FadeOut(p(), palette, 0, 255, 60, RecordPasses(passes));

  ASSERT_EQ(passes.size(), 61u);
  EXPECT_EQ(passes.front(), palette);
  EXPECT_EQ(vp.display.dac.entries, Palette{});
  EXPECT_EQ(palette, saved);
  // Bringing the picture back after a fade relies on the caller's palette still being unscaled.
  WritePalette(p(), palette, 0, 255);
  EXPECT_EQ(vp.display.dac.entries, saved);
}

TEST_F(PaletteTest, FadesTouchOnlyTheirRange) {
  const Palette before = vp.display.dac.entries;
  std::vector<std::array<std::uint8_t, 768>> passes;
  FadeOut(p(), Ramp(), 10, 20, 4, RecordPasses(passes));
  FadeIn(p(), Ramp(), 10, 20, 4, RecordPasses(passes));
  for (const auto& pass : passes) {
    for (int index = 0; index < 256; ++index) {
      if (index >= 10 && index <= 20) continue;
      ASSERT_EQ(ColourOf(pass, index), ColourOf(before, index)) << "colour " << index;
    }
  }
  // The fade in ran last, so the range ends on the full ramp.
  for (int index = 10; index <= 20; ++index) EXPECT_EQ(DacColour(index), ColourOf(Ramp(), index));
}

TEST_F(PaletteTest, ReadPaletteFillsOnlyTheSameEntries) {
  Palette dac = Ramp();
  WritePalette(p(), dac, 0, 255);
  Palette read;
  // 0xEE lies above 63, so an entry left alone cannot pass for one read from the ramp.
  read.fill(0xEE);
  ReadPalette(p(), read, 250, 255);
  for (int index = 0; index < 256; ++index) {
    const Colour expected = index >= 250 ? ColourOf(dac, index) : Colour{0xEE, 0xEE, 0xEE};
    EXPECT_EQ(ColourOf(read, index), expected) << "colour " << index;
  }
}

TEST_F(PaletteTest, BlackOutDarkensOnlyTheRange) {
  WritePalette(p(), Ramp(), 0, 255);
  BlackOutPalette(p(), 16, 31);
  for (int index = 0; index < 256; ++index) {
    const bool dark = index >= 16 && index <= 31;
    const Colour expected = dark ? Colour{0, 0, 0} : ColourOf(Ramp(), index);
    EXPECT_EQ(DacColour(index), expected) << "colour " << index;
  }
}

TEST_F(PaletteTest, EmptyRangeWritesNothingButSetsTheIndexPort) {
  Dac& dac = vp.display.dac;
  const Palette before = dac.entries;
  const std::uint64_t writes = dac.writes;

  WritePalette(p(), Ramp(), 10, 5);
  EXPECT_EQ(dac.writes, writes);
  EXPECT_EQ(dac.entries, before);
  dac.WriteData(33);
  // Colour 10 starts at byte 10 * 3 = 30.
  EXPECT_EQ(dac.entries[30], 33) << "the next data write goes to colour 10";

  BlackOutPalette(p(), 200, 100);
  FadeIn(p(), Ramp(), 7, 6, 5);
  // The one extra write is the test's own WriteData; the two reversed ranges added none.
  EXPECT_EQ(dac.writes, writes + 1);

  Palette read{};
  ReadPalette(p(), read, 12, 11);
  EXPECT_EQ(read, Palette{});
  EXPECT_EQ(dac.ReadData(), dac.entries[36]) << "the next data read comes from colour 12";
}

TEST_F(PaletteTest, FadeOfNoStepsRunsAsOneStepInsteadOfDividingByZero) {
  const Palette palette = Ramp();
  std::vector<std::array<std::uint8_t, 768>> passes;
  FadeIn(p(), palette, 0, 255, 0, RecordPasses(passes));
  // Zero steps count as one, giving pass 0 in black and pass 1 at full strength.
  ASSERT_EQ(passes.size(), 2u);
  EXPECT_EQ(passes[0], Palette{});
  EXPECT_EQ(passes[1], palette);
}

TEST_F(PaletteTest, WaitVerticalRetraceWaitsForTheNextFrame) {
  WaitVerticalRetrace(p());
  WaitVerticalRetrace(p());
  EXPECT_EQ(vp.retrace.waits, 2u);
  // Two frames take 2000 / 70 = 28.57 ms, which a count of whole milliseconds reaches at 29.
  EXPECT_EQ(vp.clock.Now(), 29u) << "frames begin every 1000/70 ms";
}

}  // namespace
}  // namespace gk
