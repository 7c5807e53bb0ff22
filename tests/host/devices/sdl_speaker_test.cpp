#include "platform/host/devices/sdl_speaker.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "platform/virtual/temporary_directory.h"

namespace gk {
namespace {

namespace fs = std::filesystem;

// SDL's disk audio driver writes the samples it plays to a file, at the pace
// of a real device, so what the speaker played can be measured.
class DiskAudio : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = directory_.Path() / "samples.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
  }

  // Plays a tone for a time, then a little silence so that the driver has
  // written past its end.
  std::vector<std::int16_t> Play(std::uint16_t hz, std::chrono::milliseconds length) {
    {
      SdlSpeaker speaker;
      speaker.Sound(hz);
      std::this_thread::sleep_for(length);
      speaker.NoSound();
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return Samples();
  }

  std::vector<std::int16_t> Samples() const {
    std::ifstream in(file_, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
  }

  TemporaryDirectory directory_;
  fs::path file_;
};

struct ToneCase {
  std::uint16_t hz;
  int milliseconds;
};

void PrintTo(const ToneCase& tone, std::ostream* out) {
  *out << tone.hz << " Hz for " << tone.milliseconds << " ms";
}

class SpeakerTone : public DiskAudio, public ::testing::WithParamInterface<ToneCase> {};

// The run of non-silent samples lasts about as long as the tone (the
// driver hands over whole buffers of about 12 ms, and a loaded machine may
// play fewer of them); within it the level flips every half period.
TEST_P(SpeakerTone, PlaysASquareWaveOfTheFrequencyForTheTime) {
  const ToneCase tone = GetParam();
  const auto samples = Play(tone.hz, std::chrono::milliseconds(tone.milliseconds));
  std::size_t first = 0;
  while (first < samples.size() && samples[first] == 0) ++first;
  ASSERT_LT(first, samples.size()) << "no tone at all";
  std::size_t last = samples.size() - 1;
  while (samples[last] == 0) --last;
  for (std::size_t i = first; i <= last; ++i) ASSERT_NE(samples[i], 0) << "gap at sample " << i;

  const double runMs = (last - first + 1) * 1000.0 / SdlSpeaker::kSampleRate;
  EXPECT_GT(runMs, tone.milliseconds * 0.5);
  EXPECT_LT(runMs, tone.milliseconds + 50.0);

  std::vector<std::size_t> flips;
  for (std::size_t i = first + 1; i <= last; ++i)
    if ((samples[i] > 0) != (samples[i - 1] > 0)) flips.push_back(i);
  ASSERT_GE(flips.size(), 3u);
  const double halfPeriod = double(flips.back() - flips.front()) / double(flips.size() - 1);
  EXPECT_NEAR(SdlSpeaker::kSampleRate / (2 * halfPeriod), tone.hz, tone.hz * 0.01);
  for (std::size_t i = 1; i < flips.size(); ++i)
    EXPECT_LE(std::abs(double(flips[i] - flips[i - 1]) - halfPeriod), 1.0) << "flip " << i;
  // A square wave: only two levels.
  for (std::size_t i = first; i <= last; ++i)
    ASSERT_EQ(std::abs(samples[i]), std::abs(samples[first]));
}

INSTANTIATE_TEST_SUITE_P(Tones, SpeakerTone,
                         ::testing::Values(ToneCase{90, 80}, ToneCase{100, 80}, ToneCase{1000, 80},
                                           ToneCase{90, 300}));

TEST_F(DiskAudio, SilenceBetweenTwoTones) {
  {
    SdlSpeaker speaker;
    speaker.Sound(90);
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    speaker.NoSound();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    speaker.Sound(440);
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    speaker.NoSound();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  const auto samples = Samples();
  int tones = 0;
  for (std::size_t i = 0; i < samples.size(); ++i)
    if (samples[i] != 0 && (i == 0 || samples[i - 1] == 0)) ++tones;
  EXPECT_EQ(tones, 2);
}

// The click of a switched option (100 Hz for 10 ms) is shorter than one
// buffer of the device, and may begin and end between two of them: every
// click of a run still plays, and in full.
TEST_F(DiskAudio, EveryShortClickPlaysInFull) {
  constexpr int kClicks = 20;
  {
    SdlSpeaker speaker;
    for (int click = 0; click < kClicks; ++click) {
      speaker.Sound(100);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      speaker.NoSound();
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  const auto samples = Samples();
  std::vector<double> clicksMs;
  std::size_t start = 0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (samples[i] != 0 && (i == 0 || samples[i - 1] == 0)) start = i;
    if (samples[i] != 0 && (i + 1 == samples.size() || samples[i + 1] == 0)) {
      clicksMs.push_back(double(i - start + 1) * 1000.0 / SdlSpeaker::kSampleRate);
    }
  }
  ASSERT_EQ(clicksMs.size(), std::size_t{kClicks});
  for (std::size_t click = 0; click < clicksMs.size(); ++click) {
    EXPECT_GE(clicksMs[click], 9.9) << "click " << click;
    EXPECT_LT(clicksMs[click], 40.0) << "click " << click;
  }
}

// A quiet speaker lets the device go, so that no audio thread keeps
// writing silence; the next tone opens it again.
TEST_F(DiskAudio, ClosesTheDeviceWhenQuietAndReopensForTheNextTone) {
  SdlSpeaker speaker;
  speaker.Sound(90);
  std::this_thread::sleep_for(std::chrono::milliseconds(80));
  speaker.NoSound();
  std::this_thread::sleep_for(SdlSpeaker::kCloseDelay + std::chrono::milliseconds(200));
  const auto closedSize = fs::file_size(file_);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(fs::file_size(file_), closedSize) << "still writing samples";

  speaker.Sound(440);
  std::this_thread::sleep_for(std::chrono::milliseconds(80));
  speaker.NoSound();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const auto samples = Samples();
  EXPECT_TRUE(std::any_of(samples.begin(), samples.end(), [](std::int16_t s) { return s != 0; }));
}

TEST(SdlSpeaker, WithoutAudioDeviceIsSilentAndHarmless) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  SdlSpeaker speaker;
  speaker.Sound(90);
  speaker.NoSound();
  speaker.Sound(100);
  speaker.NoSound();
}

}  // namespace
}  // namespace gk
