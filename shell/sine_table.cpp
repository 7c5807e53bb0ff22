/*
 * Computes one full sine wave around a base height as a table of whole numbers.
 */
#include "shell/sine_table.h"

#include <cmath>
#include <numbers>

namespace gk {

namespace {
constexpr long kBaseHeight = 300;
constexpr double kAmplitude = 15.0;
constexpr double kDivisor = 255.0;
}  // namespace

SineTable ComputeSineTable() {
  SineTable table{};
  for (std::size_t i = 0; i < table.size(); ++i) {
    const double angle = 2.0 * std::numbers::pi * static_cast<double>(i) / kDivisor;
    // The sine part is rounded while still signed, then added: entry 64 gives 300 + 15 = 315 and
    // entry 191 gives 300 - 15 = 285, so the unsigned entry never sees a negative value.
    table[i] = static_cast<std::uint16_t>(kBaseHeight + std::lround(kAmplitude * std::sin(angle)));
  }
  return table;
}

}  // namespace gk
