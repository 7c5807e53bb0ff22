/*
 * Sounds the speaker at a pitch for a set time, holding the caller until the tone ends; both fixed
 * signals use PlayTone.
 */
#include "textui/pause.h"
#include "textui/screen.h"

namespace gk {

void PlayTone(Platform& platform, std::uint16_t frequencyHz, std::uint32_t durationMs) {
  platform.speaker.Sound(frequencyHz);
  Pause(platform, durationMs);
  platform.speaker.NoSound();
}

void ErrorBuzz(Platform& platform) {
  PlayTone(platform, 90, 80);
}
void ToggleClick(Platform& platform) {
  PlayTone(platform, 100, 10);
}

}  // namespace gk
