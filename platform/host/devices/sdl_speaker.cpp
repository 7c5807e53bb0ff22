#include "platform/host/devices/sdl_speaker.h"

#include <SDL2/SDL.h>
#include <fcntl.h>
#include <unistd.h>

namespace gk {
namespace {

constexpr std::int16_t kAmplitude = 6000;

// Audio back ends (ALSA above all) write diagnostics to stderr when no
// device exists; on the Mapper's terminal that would garble the screen.
class StderrSilenced {
 public:
  StderrSilenced() : saved_(dup(STDERR_FILENO)) {
    int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~StderrSilenced() {
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  StderrSilenced(const StderrSilenced&) = delete;
  StderrSilenced& operator=(const StderrSilenced&) = delete;

 private:
  int saved_;
};

}  // namespace

SdlSpeaker::~SdlSpeaker() {
  if (state_ != State::Open) return;
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlSpeaker::Sound(std::uint16_t frequencyHz) {
  frequency_.store(frequencyHz);
  if (!OpenDevice()) return;
  SDL_PauseAudioDevice(device_, 0);
}

void SdlSpeaker::NoSound() {
  frequency_.store(0);
  if (state_ == State::Open) SDL_PauseAudioDevice(device_, 1);
}

bool SdlSpeaker::OpenDevice() {
  if (state_ != State::Unopened) return state_ == State::Open;
  state_ = State::Unavailable;
  StderrSilenced quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  SDL_AudioSpec wanted{};
  wanted.freq = kSampleRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = 512;
  wanted.callback = &FillSamples;
  wanted.userdata = this;
  SDL_AudioSpec obtained{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (device_ == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  state_ = State::Open;
  return true;
}

// A square wave: the level flips twice per period. The phase counts in
// units of 1/kSampleRate so that any frequency keeps its exact average.
void SdlSpeaker::FillSamples(void* self, std::uint8_t* stream, int length) {
  auto& speaker = *static_cast<SdlSpeaker*>(self);
  auto* samples = reinterpret_cast<std::int16_t*>(stream);
  const int count = length / static_cast<int>(sizeof(std::int16_t));
  const std::uint32_t frequency = speaker.frequency_.load();
  if (frequency == 0) {
    speaker.level_ = 0;
    for (int i = 0; i < count; ++i) samples[i] = 0;
    return;
  }
  if (speaker.level_ == 0) speaker.level_ = kAmplitude;
  for (int i = 0; i < count; ++i) {
    samples[i] = speaker.level_;
    speaker.phase_ += 2 * frequency;
    while (speaker.phase_ >= kSampleRate) {
      speaker.phase_ -= kSampleRate;
      speaker.level_ = static_cast<std::int16_t>(-speaker.level_);
    }
  }
}

}  // namespace gk
