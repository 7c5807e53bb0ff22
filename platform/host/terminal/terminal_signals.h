// Signals that must restore the terminal, and the resize notifier.
#pragma once

#include <string_view>

#include <termios.h>

// The signals of a terminal session. One set per process: signal handlers
// are process-wide.
namespace gk::terminal_signals {

// A pipe whose read end becomes readable after each change of the
// terminal's size (SIGWINCH), so that a poll() notices it. Returns the read
// end; Drain empties it.
int InstallResizeNotifier();
void DrainResizeNotifier();

// From now on SIGTERM, SIGHUP, SIGINT, SIGQUIT, the crash signals and every
// other catchable signal that would end the process put the terminal back before the process dies
// of the signal: they write `bytes` (at most 512) to `fd` and set `modes`, when this process is in
// the terminal's foreground. Only async-signal-safe calls are made, so the bytes are prepared here.
void ArmRestore(int fd, const termios& modes, std::string_view bytes);
// The terminal is the session's no longer (handed over or restored).
void DisarmRestore();

}  // namespace gk::terminal_signals
