// The PC speaker as a square wave on the host's audio device.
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
  std::lock_guard lock(mutex_);
  closeAt_.reset();
  if (!OpenDevice()) return;
  {
    // Timed from here, after the device opened: its opening is no part of
    // the tone.
    std::lock_guard toneLock(toneMutex_);
    tone_ = Tone{tone_.serial + 1, frequencyHz, std::nullopt};
    toneStart_ = std::chrono::steady_clock::now();
  }
  SDL_PauseAudioDevice(device_, 0);
}

void SdlSpeaker::NoSound() {
  {
    std::lock_guard toneLock(toneMutex_);
    if (tone_.frequency != 0 && !tone_.samples) {
      const auto sounded = std::chrono::steady_clock::now() - toneStart_;
      tone_.samples = static_cast<std::uint64_t>(
          std::chrono::duration_cast<std::chrono::microseconds>(sounded).count() * kSampleRate /
          1'000'000);
    }
  }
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
// units of 1/kSampleRate so that any frequency keeps its exact average. A
// new tone starts at the first buffer after it began and plays its length
// in full; after it, silence.
void SdlSpeaker::FillSamples(void* self, std::uint8_t* stream, int length) {
  auto& speaker = *static_cast<SdlSpeaker*>(self);
  auto* samples = reinterpret_cast<std::int16_t*>(stream);
  const int count = length / static_cast<int>(sizeof(std::int16_t));
  Tone tone;
  {
    std::lock_guard toneLock(speaker.toneMutex_);
    tone = speaker.tone_;
  }
  if (tone.serial != speaker.playingSerial_) {
    speaker.playingSerial_ = tone.serial;
    speaker.played_ = 0;
    speaker.phase_ = 0;
    speaker.level_ = kAmplitude;
  }
  const std::uint32_t frequency = tone.frequency;
  for (int i = 0; i < count; ++i) {
    if (frequency == 0 || (tone.samples && speaker.played_ >= *tone.samples)) {
      samples[i] = 0;
      continue;
    }
    ++speaker.played_;
    samples[i] = speaker.level_;
    speaker.phase_ += 2 * frequency;
    while (speaker.phase_ >= kSampleRate) {
      speaker.phase_ -= kSampleRate;
      speaker.level_ = static_cast<std::int16_t>(-speaker.level_);
    }
  }
}

}  // namespace gk
