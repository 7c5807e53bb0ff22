// What every fuzz target shares: its seeds made in code, and checks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/virtual/virtual_platform.h"

namespace gk::fuzz {

// The seed inputs of the target, made in code. Each target defines it;
// started with GK_FUZZ_WRITE_SEEDS=DIR, a target writes them into DIR as
// files and ends (the runner does this before fuzzing).
std::vector<std::string> FuzzSeeds();

// Aborts with the message when the condition does not hold.
void Require(bool condition, std::string_view what);

// The host file's bytes, or empty when it does not exist.
std::string ReadFileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes);

// Takes a counted part off the front of the input: a length byte (taken
// modulo `limit`) and up to that many bytes.
std::string TakeCounted(std::string_view& data, std::size_t limit);
// The part as TakeCounted takes it: its length byte, then its bytes.
std::string Counted(std::string_view part);

std::string WithoutTrailingSpaces(std::string text);

}  // namespace gk::fuzz
