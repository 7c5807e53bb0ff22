// Lines of the benchmark table that tools/run-bench.sh collects from every benchmark.
#pragma once

#include <cstdio>
#include <string>

namespace gk::bench {

// TABLE, what, figure, reference, reference figure, ratio: tab-separated.
inline void PrintTableLine(const std::string& what, const std::string& figure,
                           const std::string& reference, const std::string& referenceFigure,
                           double ratio) {
  std::printf("TABLE\t%s\t%s\t%s\t%s\t%.2f\u00d7\n", what.c_str(), figure.c_str(),
              reference.c_str(), referenceFigure.c_str(), ratio);
  std::fflush(stdout);
}

inline std::string Milliseconds(double ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f ms", ms);
  return text;
}

// A line of two times in milliseconds and their ratio.
inline void PrintMillisecondsLine(const std::string& what, double ms, const std::string& reference,
                                  double referenceMs) {
  PrintTableLine(what, Milliseconds(ms), reference, Milliseconds(referenceMs),
                 referenceMs > 0 ? ms / referenceMs : 0.0);
}

inline std::string Bytes(std::size_t bytes) {
  return std::to_string(bytes) + " B";
}

}  // namespace gk::bench
