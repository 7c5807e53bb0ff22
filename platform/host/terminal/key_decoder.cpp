// Terminal input decoded by libtermkey into DOS key codes, the mouse wheel and host keys.
#include "platform/host/terminal/key_decoder.h"

#include <new>
#include <utility>

namespace gk {
namespace {

// How long a lone Esc waits for the rest of a sequence. Terminals send a
// sequence in one write, so a short pause is enough and keeps Esc quick.
constexpr int kEscapeWaitMs = 30;

// Rows the viewport moves per notch of the mouse wheel.
constexpr int kWheelRows = 3;
// libtermkey's numbers of the wheel's two directions.
constexpr int kWheelUpButton = 4;
constexpr int kWheelDownButton = 5;

// The Linux console's keypad 5 without NumLock is CSI G, which its terminfo
// entry names but libtermkey leaves undecoded.
void NameLinuxKeypadCentre(TermKey* termkey, TermKeyKey& key) {
  if (key.type != TERMKEY_TYPE_UNKNOWN_CSI) return;
  long arguments[4];
  std::size_t count = 4;
  unsigned long command = 0;
  if (termkey_interpret_csi(termkey, &key, arguments, &count, &command) != TERMKEY_RES_KEY) return;
  if (command == 'G' && count == 0) {
    key.type = TERMKEY_TYPE_KEYSYM;
    key.code.sym = TERMKEY_SYM_BEGIN;
  }
}

}  // namespace

KeyDecoder::KeyDecoder(const char* term)
    : termkey_(
          termkey_new_abstract(term ? term : "xterm", TERMKEY_FLAG_UTF8 | TERMKEY_FLAG_NOTERMIOS)) {
  if (!termkey_) throw std::bad_alloc();
  termkey_set_canonflags(termkey_, TERMKEY_CANON_DELBS);
  termkey_set_waittime(termkey_, kEscapeWaitMs);
}

KeyDecoder::~KeyDecoder() {
  termkey_destroy(termkey_);
}

std::size_t KeyDecoder::Room() const {
  return termkey_get_buffer_remaining(termkey_);
}

void KeyDecoder::Push(std::string_view bytes) {
  termkey_push_bytes(termkey_, bytes.data(), bytes.size());
}

bool KeyDecoder::Decode(TimePoint now) {
  bool queued = false;
  while (Free() >= 2) {
    TermKeyKey key;
    TermKeyResult result = termkey_getkey(termkey_, &key);
    if (result == TERMKEY_RES_AGAIN) {
      if (!escapeDeadline_) escapeDeadline_ = now + std::chrono::milliseconds(kEscapeWaitMs);
      if (now < *escapeDeadline_) break;
      result = termkey_getkey_force(termkey_, &key);
    }
    escapeDeadline_.reset();
    if (result != TERMKEY_RES_KEY) break;
    if (TakeMouse(key)) continue;
    NameLinuxKeypadCentre(termkey_, key);
    const DosKey dos = DosKeyOf(key);
    if (dos.count == 0 || (hostKeys_ && hostKeys_(dos))) continue;
    for (int i = 0; i < dos.count; ++i) Queue(dos.codes[static_cast<std::size_t>(i)]);
    viewport_ = ViewportRequest{.follow = true, .scroll = 0};
    queued = true;
  }
  return queued;
}

bool KeyDecoder::TakeMouse(TermKeyKey& key) {
  if (key.type != TERMKEY_TYPE_MOUSE) return false;
  TermKeyMouseEvent event{};
  int button = 0;
  if (termkey_interpret_mouse(termkey_, &key, &event, &button, nullptr, nullptr) ==
          TERMKEY_RES_KEY &&
      event == TERMKEY_MOUSE_PRESS) {
    if (button == kWheelUpButton) viewport_.scroll -= kWheelRows;
    if (button == kWheelDownButton) viewport_.scroll += kWheelRows;
  }
  return true;
}

KeyDecoder::ViewportRequest KeyDecoder::TakeViewportRequest() {
  return std::exchange(viewport_, ViewportRequest{});
}

std::uint8_t KeyDecoder::TakeCode() {
  const std::uint8_t code = codes_[first_];
  first_ = (first_ + 1) % codes_.size();
  --count_;
  return code;
}

void KeyDecoder::Queue(std::uint8_t code) {
  codes_[(first_ + count_) % codes_.size()] = code;
  ++count_;
}

}  // namespace gk
