// A descriptor the event loop watches besides the terminal (the IPX socket).
#pragma once

namespace gk {

// Something the event loop watches besides the terminal while the program
// waits: the IPX driver's socket, serviced in every wait.
class WaitSource {
 public:
  virtual ~WaitSource() = default;
  virtual int Fd() const = 0;
  // Handles what arrived on the descriptor, reading what made it ready (or
  // the wait would wake again at once). Returns true when the program's
  // pending request completed with it, which ends a delay early.
  virtual bool Service() = 0;
};

}  // namespace gk
