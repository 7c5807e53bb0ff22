// A speaker that records each tone in virtual time.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/speaker.h"

namespace gk {

class VirtualClock;

// A speaker that records each tone with its start and length in virtual ms.
class RecordingSpeaker : public Speaker {
 public:
  explicit RecordingSpeaker(VirtualClock& clock);
  void Sound(std::uint16_t frequencyHz) override;
  void NoSound() override;

  struct Tone {
    std::uint16_t frequencyHz = 0;
    std::uint64_t start = 0;
    std::uint64_t duration = 0;
    bool operator==(const Tone&) const = default;
  };
  std::vector<Tone> tones;  // finished tones
  bool Sounding() const { return current_.has_value(); }

 private:
  VirtualClock& clock_;
  std::optional<Tone> current_;
};

}  // namespace gk
