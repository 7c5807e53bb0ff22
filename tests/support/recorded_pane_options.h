#pragma once

namespace gk::pty {

// The pane options the exit code recorder sets in the tmux server it runs
// under: the program's process id once it runs, its exit code once it has
// ended. tmux itself does not always record the exit status of a program
// that ends at once.
inline constexpr const char* kProgramPidOption = "@gk_program_pid";
inline constexpr const char* kExitCodeOption = "@gk_exit_code";

}  // namespace gk::pty
