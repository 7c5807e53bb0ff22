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
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  if (closer_.joinable()) closer_.join();
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlSpeaker::Sound(std::uint16_t frequencyHz) {
  frequency_.store(frequencyHz);
  std::lock_guard lock(mutex_);
  closeAt_.reset();
  if (OpenDevice()) SDL_PauseAudioDevice(device_, 0);
}

void SdlSpeaker::NoSound() {
  frequency_.store(0);
  {
    std::lock_guard lock(mutex_);
    if (device_ == 0) return;
    closeAt_ = std::chrono::steady_clock::now() + kCloseDelay;
  }
  changed_.notify_all();
}

bool SdlSpeaker::OpenDevice() {
  if (device_ != 0) return true;
  if (!available_) return false;
  StderrSilenced quiet;
  if (!initialised_) {
    initialised_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    available_ = initialised_;
    if (!available_) return false;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = kSampleRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = 512;
  wanted.callback = &FillSamples;
  wanted.userdata = this;
  SDL_AudioSpec obtained{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  available_ = device_ != 0;
  if (available_ && !closer_.joinable()) closer_ = std::thread([this] { CloseWhenQuiet(); });
  return available_;
}

// The closing thread: sleeps until a close is due, then closes the device
// unless a new tone came first.
void SdlSpeaker::CloseWhenQuiet() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (!closeAt_) {
      changed_.wait(lock);
    } else if (changed_.wait_until(lock, *closeAt_) == std::cv_status::timeout && closeAt_ &&
               std::chrono::steady_clock::now() >= *closeAt_) {
      closeAt_.reset();
      SDL_CloseAudioDevice(device_);
      device_ = 0;
    }
  }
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
