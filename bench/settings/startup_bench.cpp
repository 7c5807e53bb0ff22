// The time from process start to the first complete prompt screen: the
// built Mapper runs in a pseudo-terminal with a terminal model, started in
// a fresh game directory, so that its first screen is the map-directory
// prompt. Prints the fastest, median and slowest of a number of starts,
// and against a bare headless DOSBox start (to its exit from an empty
// autoexec) where DOSBox is installed: a DOS front-end under DOSBox cannot
// start sooner than DOSBox itself.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "bench/table_line.h"
#include "platform/host/devices/executable_search.h"
#include "platform/virtual/temporary_directory.h"
#include "tests/support/pty_terminal.h"
#include "tests/support/run_command.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kStarts = 30;

// The last things the prompt puts on the screen: its status line and the
// cursor shown in the input field.
bool PromptComplete(const gk::test::PtyTerminal& terminal) {
  return terminal.Shows(U"Example -> c:\\gorvash\\maps") &&
         terminal.RowText(25).find(U"Leave blank if you want") != std::u32string::npos &&
         terminal.CursorVisible() && terminal.CursorColumn() == 5 && terminal.CursorRow() == 11;
}

double StartOnce() {
  gk::TemporaryDirectory scratch;
  const fs::path game = scratch.Path() / "GAME";
  fs::create_directories(game);
  std::ofstream(game / "GK.EXE") << "game";
  std::ofstream(game / "GORVASH.CFG") << "PlayerName = \"Ann\"\r\n";
  const gk::test::ProgramCopy mapper(GK_MAPPER_BINARY);
  gk::test::PtyTerminal::Options options;
  options.workingDirectory = game.string();
  options.environment = {"HOME=" + scratch.Path().string()};
  const auto start = Clock::now();
  gk::test::PtyTerminal terminal(mapper.Path(), {}, options);
  if (!terminal.WaitFor([&] { return PromptComplete(terminal); })) {
    std::fprintf(stderr, "the prompt did not come:\n%s\n",
                 std::string(terminal.Output().substr(0, 2000)).c_str());
    return -1;
  }
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A headless DOSBox that starts and ends at once; negative when it failed.
double BareDosBoxStart() {
  gk::TemporaryDirectory scratch;
  const fs::path conf = scratch.Path() / "bare.conf";
  std::ofstream(conf) << "[autoexec]\r\nexit\r\n";
  const auto start = Clock::now();
  const gk::testing::CommandResult result = gk::testing::RunCommand(
      {"env", "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "HOME=" + scratch.Path().string(),
       "dosbox", "-conf", conf.string(), "-exit"});
  if (result.exitCode != 0) return -1;
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main() {
  std::vector<double> times;
  for (int i = 0; i < kStarts; ++i) {
    const double ms = StartOnce();
    if (ms < 0) return 1;
    times.push_back(ms);
  }
  std::sort(times.begin(), times.end());
  std::printf("process start to first complete prompt screen, %d starts:\n", kStarts);
  std::printf("  fastest %.1f ms, median %.1f ms, slowest %.1f ms\n", times.front(),
              times[times.size() / 2], times.back());
  const double median = times[times.size() / 2];
  if (!gk::FindExecutable("dosbox")) {
    std::printf("DOSBox is not installed: no bare DOSBox start to compare with\n");
    return 0;
  }
  std::vector<double> bare;
  for (int i = 0; i < kStarts / 3; ++i) {
    const double ms = BareDosBoxStart();
    if (ms < 0) return std::printf("the bare DOSBox start failed\n"), 1;
    bare.push_back(ms);
  }
  std::sort(bare.begin(), bare.end());
  std::printf("bare headless DOSBox start and exit, %zu starts: median %.1f ms\n", bare.size(),
              bare[bare.size() / 2]);
  gk::bench::PrintMillisecondsLine("start-up to the first complete screen, median", median,
                                   "bare headless DOSBox start", bare[bare.size() / 2]);
  return 0;
}
