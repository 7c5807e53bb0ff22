#pragma once

#include <filesystem>
#include <string>

#include "platform/virtual/temporary_directory.h"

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

 private:
  TemporaryDirectory root_;
  std::filesystem::path game_;
  std::filesystem::path binary_;
  std::string problem_;
};

}  // namespace gk::pty
