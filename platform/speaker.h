// The PC speaker service.
#pragma once

#include <cstdint>

namespace gk {

// The PC speaker: a square wave of a frequency until switched off.
class Speaker {
 public:
  virtual ~Speaker() = default;
  virtual void Sound(std::uint16_t frequencyHz) = 0;
  virtual void NoSound() = 0;
};

}  // namespace gk
