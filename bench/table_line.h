// One line of the benchmark table, as tools/run-bench.sh collects them.
#pragma once

#include <cstdio>
#include <string>

namespace gk::bench {

// "TABLE<TAB>what<TAB>figure<TAB>reference<TAB>reference figure<TAB>ratio",
// both figures in the unit given (milliseconds unless told otherwise).
inline void PrintTableLine(const std::string& what, double figure, const std::string& reference,
                           double referenceFigure, const char* unit = "ms") {
  std::printf("TABLE\t%s\t%.2f %s\t%s\t%.2f %s\t%.2f×\n", what.c_str(), figure, unit,
              reference.c_str(), referenceFigure, unit,
              referenceFigure > 0 ? figure / referenceFigure : 0.0);
  std::fflush(stdout);
}

}  // namespace gk::bench
