// One line of the benchmark table, as tools/run-bench.sh collects them.
#pragma once

#include <cstdio>
#include <string>

namespace gk::bench {

// "TABLE<TAB>what<TAB>figure<TAB>reference<TAB>reference figure<TAB>ratio",
// both figures in milliseconds.
inline void PrintTableLine(const std::string& what, double milliseconds,
                           const std::string& reference, double referenceMilliseconds) {
  std::printf("TABLE\t%s\t%.2f ms\t%s\t%.2f ms\t%.2f×\n", what.c_str(), milliseconds,
              reference.c_str(), referenceMilliseconds,
              referenceMilliseconds > 0 ? milliseconds / referenceMilliseconds : 0.0);
  std::fflush(stdout);
}

}  // namespace gk::bench
