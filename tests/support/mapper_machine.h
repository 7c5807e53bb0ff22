#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/virtual/temporary_directory.h"
#include "tests/support/pty_terminal.h"

namespace gk::pty {

// A game, a map directory and the Mapper with its settings file in a fresh
// temporary directory, so that the real binary starts at its main screen.
class MapperMachine {
 public:
  MapperMachine();
  MapperMachine(const MapperMachine&) = delete;
  MapperMachine& operator=(const MapperMachine&) = delete;

  // Empty when the machine could not be made; then why.
  const std::string& Problem() const { return problem_; }
  const std::filesystem::path& GameDirectory() const { return game_; }
  const std::filesystem::path& Binary() const { return binary_; }

  // The Mapper in a pty terminal of 80 columns, started in the game
  // directory, as the user when one is named.
  std::unique_ptr<test::PtyTerminal> StartInTerminal(int rows = 25,
                                                     const std::string& user = {}) const;

 private:
  TemporaryDirectory root_;
  std::filesystem::path game_;
  std::filesystem::path binary_;
  std::string problem_;
};

// Reads until the main screen has faded in (keys typed during the fade are
// flushed); false when the time is up first.
bool WaitForMainScreen(test::PtyTerminal& terminal);

}  // namespace gk::pty
