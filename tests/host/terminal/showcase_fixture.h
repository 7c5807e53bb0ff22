#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/host/terminal/vga_colours.h"
#include "tests/support/pty_terminal.h"

namespace gk::test {

inline PtyTerminal::Options OfSize(int columns, int rows) {
  PtyTerminal::Options options;
  options.columns = columns;
  options.rows = rows;
  return options;
}

// A terminal that grows and shrinks when the program asks, as xterm may.
inline PtyTerminal::Options ResizingOnRequest() {
  PtyTerminal::Options options;
  options.honourResizeRequests = true;
  return options;
}

inline PtyTerminal::Options WithEnvironment(std::string setting) {
  PtyTerminal::Options options;
  options.environment.push_back(std::move(setting));
  return options;
}

// The terminal showcase, its own copy in its own directory, in a terminal.
class ShowcaseTest : public ::testing::Test {
 protected:
  PtyTerminal& Start(const std::vector<std::string>& arguments,
                     const PtyTerminal::Options& options = {}) {
    terminal_ = std::make_unique<PtyTerminal>(program_.Path(), arguments, options);
    return *terminal_;
  }

  ProgramCopy program_{GK_TERMINAL_SHOWCASE};
  std::unique_ptr<PtyTerminal> terminal_;
};

// Where the program left the alternate screen: what came before is what it
// drew while it ran.
inline std::string_view WhileRunning(const std::string& output) {
  const std::size_t leave = output.find("\x1b[?1049l");
  return std::string_view(output).substr(0, leave);
}

}  // namespace gk::test
