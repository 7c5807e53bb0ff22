// A speaker that records each tone in virtual time.
#include "platform/virtual/recording_speaker.h"

#include "platform/virtual/virtual_clock.h"

namespace gk {

RecordingSpeaker::RecordingSpeaker(VirtualClock& clock) : clock_(clock) {}

void RecordingSpeaker::Sound(std::uint16_t frequencyHz) {
  NoSound();
  current_ = Tone{frequencyHz, clock_.Now(), 0};
}

void RecordingSpeaker::NoSound() {
  if (!current_) return;
  current_->duration = clock_.Now() - current_->start;
  tones.push_back(*current_);
  current_.reset();
}

}  // namespace gk
