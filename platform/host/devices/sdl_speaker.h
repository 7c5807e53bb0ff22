#pragma once

#include <atomic>
#include <cstdint>

#include "platform/speaker.h"

namespace gk {

// The PC speaker as a square wave on the host's audio device (SDL2 audio).
// The device is opened at the first tone; where none can be opened the
// speaker stays silent. Between tones the device is paused.
class SdlSpeaker : public Speaker {
 public:
  static constexpr int kSampleRate = 44100;

  SdlSpeaker() = default;
  ~SdlSpeaker() override;
  SdlSpeaker(const SdlSpeaker&) = delete;
  SdlSpeaker& operator=(const SdlSpeaker&) = delete;

  void Sound(std::uint16_t frequencyHz) override;
  void NoSound() override;

 private:
  bool OpenDevice();
  static void FillSamples(void* self, std::uint8_t* stream, int length);

  enum class State { Unopened, Open, Unavailable };
  State state_ = State::Unopened;
  std::uint32_t device_ = 0;
  std::atomic<std::uint32_t> frequency_{0};
  // Touched only by the audio thread.
  std::uint32_t phase_ = 0;
  std::int16_t level_ = 0;
};

}  // namespace gk
