#pragma once

namespace gk {

// What the host's process services need of the terminal session.
class TerminalControl {
 public:
  virtual ~TerminalControl() = default;
  // Hands the terminal to a child program: cooked mode, every mode of the
  // terminal its own, cursor shown, and the visible normal screen cleared
  // to show the model's rows up to its cursor, the cursor where the
  // model's is.
  virtual void Release() = 0;
  // Takes the terminal back after the child ended: raw mode, the modes
  // the child may have changed reset; the console cursor continues where
  // the child left the terminal's cursor (asked with CSI 6n), on the normal
  // screen below the child's output, until the next mode selection brings
  // the alternate screen back.
  virtual void Reacquire() = 0;
  // Restores the terminal for good and leaves the model's rows up to the
  // cursor's row visible on the normal screen. Safe to call more than once.
  virtual void Restore() = 0;
  // The terminal's file descriptor (for the child's foreground process
  // group), or -1 when there is no terminal.
  virtual int Fd() const = 0;
};

}  // namespace gk
