// The terminal host's services, built in the order they need each other.
#pragma once

#include <cstdlib>

#include "platform/display.h"
#include "platform/host/terminal/event_clock.h"
#include "platform/host/terminal/event_loop.h"
#include "platform/host/terminal/key_decoder.h"
#include "platform/host/terminal/terminal_keyboard.h"
#include "platform/host/terminal/terminal_session.h"

namespace gk {

// The services that live on the terminal, built in the order they need
// each other: the session, the keyboard, the clock and the retrace.
struct TerminalHost {
  explicit TerminalHost(Display& display)
      : session(display),
        keys(std::getenv("TERM")),
        events(session, keys),
        keyboard(events, keys),
        clock(events),
        retrace(events) {}

  TerminalSession session;
  KeyDecoder keys;
  EventLoop events;
  TerminalKeyboard keyboard;
  EventClock clock;
  FrameRetrace retrace;
};

}  // namespace gk
