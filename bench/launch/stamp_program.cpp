// Stands in for GK.EXE in the launch benchmark: writes the monotonic clock
// as its first output and again as its last, then ends at once.
#include <time.h>

#include <cstdio>

namespace {
long long Now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000000000LL + now.tv_nsec;
}
}  // namespace

int main() {
  std::printf("STARTED %lld\n", Now());
  std::fflush(stdout);
  std::printf("ENDED %lld\n", Now());
  std::fflush(stdout);
  return 0;
}
