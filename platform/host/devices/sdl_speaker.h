// The PC speaker as a square wave on the host's audio device.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/speaker.h"

namespace gk {

// The PC speaker as a square wave on the host's audio device (SDL2 audio).
// The device is opened for a tone and closed again a moment after the last
// one, so that a quiet Mapper keeps no audio thread busy. Where no device
// can be opened the speaker stays silent. A tone plays for as long as it
// sounded, counted in samples from the first buffer that holds it, so that
// a tone shorter than a buffer (the 10 ms click) is never lost between two
// buffers.
class SdlSpeaker : public Speaker {
 public:
  static constexpr int kSampleRate = 44100;
  // How long the device stays open after a tone, so that the tail of the
  // tone still plays and a run of clicks does not reopen it each time.
  static constexpr std::chrono::milliseconds kCloseDelay{300};

  SdlSpeaker() = default;
  ~SdlSpeaker() override;
  SdlSpeaker(const SdlSpeaker&) = delete;
  SdlSpeaker& operator=(const SdlSpeaker&) = delete;

  void Sound(std::uint16_t frequencyHz) override;
  void NoSound() override;

 private:
  bool OpenDevice();  // with mutex_ held
  void CloseWhenQuiet();
  static void FillSamples(void* self, std::uint8_t* stream, int length);

  std::mutex mutex_;
  std::condition_variable changed_;
  bool available_ = true;  // false once no device could be opened
  bool initialised_ = false;
  std::uint32_t device_ = 0;  // 0: closed
  std::optional<std::chrono::steady_clock::time_point> closeAt_;
  bool stopping_ = false;
  std::thread closer_;

  // The latest tone, handed to the audio thread under toneMutex_ (never
  // held around SDL calls, so that closing the device cannot wait on it).
  struct Tone {
    std::uint32_t serial = 0;              // bumped by every Sound
    std::uint32_t frequency = 0;           // 0: silence
    std::optional<std::uint64_t> samples;  // its length, once it ended
  };
  std::mutex toneMutex_;
  Tone tone_;
  std::chrono::steady_clock::time_point toneStart_;

  // Touched only by the audio thread.
  std::uint32_t playingSerial_ = 0;
  std::uint64_t played_ = 0;  // samples of the playing tone so far
  std::uint32_t phase_ = 0;
  std::int16_t level_ = 0;
};

}  // namespace gk
