// The one place where the terminal host blocks: poll on the terminal, resizes and a socket.
#pragma once

#include <chrono>
#include <optional>

#include "platform/host/terminal/key_decoder.h"
#include "platform/host/terminal/terminal_session.h"
#include "platform/host/terminal/wait_source.h"

namespace gk {

// The one place where the program blocks. Every wait first brings the
// terminal up to date with the display, then sleeps in poll() on the
// terminal, its resize notifier and the watched socket until something
// ends the wait. Nothing here spins: an idle program uses no CPU.
class EventLoop {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  EventLoop(TerminalSession& session, KeyDecoder& keys);

  // The socket to service while waiting (nullptr: none).
  void Watch(WaitSource* source) { source_ = source; }

  struct Until {
    std::optional<TimePoint> deadline;  // none: no time limit
    bool keyArrives = false;            // a new key code is queued
    bool requestCompletes = false;      // the watched socket says so
  };
  enum class Wake { Deadline, Key, Request };
  Wake Wait(const Until& until);

  // Takes in what the terminal has sent so far, without blocking. Returns
  // true when new key codes were queued.
  bool TakeInput();

 private:
  void ReadTerminal();
  bool Decode();
  [[noreturn]] void HangUp();

  TerminalSession& session_;
  KeyDecoder& keys_;
  WaitSource* source_ = nullptr;
  int resizeFd_;
};

}  // namespace gk
