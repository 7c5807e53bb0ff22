// Terminal input decoded by libtermkey into DOS key codes, the mouse wheel and host keys.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include <termkey.h>

#include "platform/host/terminal/dos_keys.h"

namespace gk {

// Turns the bytes the terminal sends into DOS key codes (libtermkey does the
// decoding) and keeps the codes until they are read.
class KeyDecoder {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  // `term` names the terminal type for its key sequences (TERM).
  explicit KeyDecoder(const char* term);
  ~KeyDecoder();
  KeyDecoder(const KeyDecoder&) = delete;
  KeyDecoder& operator=(const KeyDecoder&) = delete;

  // Room for more input bytes; Push takes at most this many.
  std::size_t Room() const;
  void Push(std::string_view bytes);
  // Decodes what was pushed into DOS codes while the queue has room. A lone
  // Esc could still begin a sequence: it waits until the terminal's pause
  // after it is over (see EscapeDeadline) and is then taken as the Esc key.
  // Returns true when new codes were queued.
  bool Decode(TimePoint now);
  // When an undecided Esc is to be taken as a key, if one waits and the
  // queue has room for it.
  std::optional<TimePoint> EscapeDeadline() const {
    return Free() >= 2 ? escapeDeadline_ : std::nullopt;
  }

  bool HasCode() const { return count_ > 0; }
  std::uint8_t TakeCode();

  // Keys the host takes for itself: each decoded key is offered to the
  // filter first and is not queued when it returns true.
  void TakeKeys(std::function<bool(const DosKey&)> filter) { hostKeys_ = std::move(filter); }

  // What the mouse wheel asked of the viewport since the last call: rows to
  // scroll (up when negative), after bringing it back to the cursor when a
  // key came first.
  struct ViewportRequest {
    bool follow = false;
    int scroll = 0;
  };
  ViewportRequest TakeViewportRequest();

 private:
  void Queue(std::uint8_t code);
  // True when the key was a mouse event (the wheel scrolls, the rest is
  // dropped).
  bool TakeMouse(TermKeyKey& key);
  std::size_t Free() const { return codes_.size() - count_; }

  TermKey* termkey_;
  std::optional<TimePoint> escapeDeadline_;
  std::function<bool(const DosKey&)> hostKeys_;
  ViewportRequest viewport_;
  // Decoded DOS codes, oldest first: a ring of a few keys. Input beyond it
  // waits undecoded in libtermkey and in the terminal.
  std::array<std::uint8_t, 32> codes_{};
  std::size_t first_ = 0;
  std::size_t count_ = 0;
};

}  // namespace gk
