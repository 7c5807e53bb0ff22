#pragma once

#include <benchmark/benchmark.h>

#include "platform/host/terminal/screen_renderer.h"

namespace gk::bench {

// The kinds of terminal the renderer's benchmarks compare, chosen by the
// benchmark's first argument (0 to 2).
inline TerminalProperties TerminalOfKind(int kind, int rows = 25) {
  switch (kind) {
    case 1:
      return {.rows = rows, .colours = TerminalColours::Colours256};
    case 2:
      return {.rows = rows, .paletteChanges = true};
    default:
      return {.rows = rows, .colours = TerminalColours::TrueColour};
  }
}

// Labels the benchmark's result with its kind of terminal.
inline void LabelTerminalKind(benchmark::State& state) {
  const char* const kinds[] = {"truecolour", "256 colours", "palette (OSC 4)"};
  state.SetLabel(kinds[state.range(0)]);
}

}  // namespace gk::bench
