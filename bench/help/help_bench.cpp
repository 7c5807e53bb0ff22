// What the help screen and the main screen's fade cost on a terminal: the
// bytes the renderer sends per banner frame and per fade step (the real
// screens on the virtual platform, rendered after every retrace), and the
// CPU the real Mapper uses while the banner runs in a pseudo-terminal.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <thread>
#include <vector>

#include "bench/process_cpu.h"
#include "bench/terminal_kinds.h"
#include "platform/host/terminal/screen_renderer.h"
#include "platform/virtual/virtual_platform.h"
#include "settings/mapper_settings.h"
#include "settings/session_state.h"
#include "shell/help_screen.h"
#include "shell/main_screen.h"
#include "shell/mapper_state.h"
#include "tests/support/mapper_machine.h"
#include "tests/support/sample_settings.h"
#include "tests/support/tmux_session.h"

namespace gk {
namespace {

using bench::CpuSeconds;
using bench::LabelTerminalKind;
using bench::TerminalOfKind;

// The bytes of each render made at a retrace, that is of each frame drawn
// since the one before.
struct FrameBytes {
  std::vector<std::size_t> sizes;

  void Attach(VirtualPlatform& vp, ScreenRenderer& renderer) {
    vp.clock.AddListener([this, &vp, &renderer](std::uint64_t) {
      const std::size_t waits = vp.retrace.waits;
      if (waits != lastWaits_) sizes.push_back(renderer.Render(vp.display).size());
      lastWaits_ = waits;
    });
  }
  void Report(benchmark::State& state, std::size_t skip) const {
    const std::vector<std::size_t> counted(
        sizes.begin() + static_cast<long>(std::min(skip, sizes.size())), sizes.end());
    if (counted.empty()) return;
    state.counters["frames"] = static_cast<double>(counted.size());
    state.counters["mean_bytes"] =
        static_cast<double>(std::accumulate(counted.begin(), counted.end(), std::size_t{0})) /
        static_cast<double>(counted.size());
    state.counters["max_bytes"] =
        static_cast<double>(*std::max_element(counted.begin(), counted.end()));
  }

 private:
  std::size_t lastWaits_ = 0;
};

// Twenty seconds of the banner; the first 12 characters are blanks.
void BannerFrame(benchmark::State& state) {
  FrameBytes frames;
  for (auto _ : state) {
    VirtualPlatform vp;
    // A terminal of 50 rows shows the whole help, banner included.
    ScreenRenderer renderer(TerminalOfKind(static_cast<int>(state.range(0)), 50));
    renderer.Render(vp.display);
    frames = FrameBytes{};
    frames.Attach(vp, renderer);
    vp.PushPause(20'000);
    vp.PushKey('q');
    vp.Run([](Platform& platform) { ShowHelpScreen(platform); });
  }
  // The first render holds the whole help text; the blanks draw nothing.
  frames.Report(state, 12 * 8 + 1);
  LabelTerminalKind(state);
}
BENCHMARK(BannerFrame)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kMillisecond);

void FadeStep(benchmark::State& state) {
  FrameBytes frames;
  for (auto _ : state) {
    ResetMapperState();
    VirtualPlatform vp;
    std::filesystem::create_directories(vp.HostPath("GAME"));
    std::ofstream(vp.HostPath("GAME/GORVASH.CFG"), std::ios::binary) << "PlayerName = \"Ann\"\r\n";
    MapperSettings = testing::AnnsSettings("C:\\GAME", "");
    ScreenRenderer renderer(TerminalOfKind(static_cast<int>(state.range(0)), 25));
    renderer.Render(vp.display);
    frames = FrameBytes{};
    frames.Attach(vp, renderer);
    FadeInPending = true;
    vp.Run([](Platform& platform) { DrawMainScreen(platform); });
    frames.sizes.push_back(renderer.Render(vp.display).size());  // the last step
  }
  // The first render paints the whole (black) screen; then one per step.
  frames.Report(state, 2);
  LabelTerminalKind(state);
}
BENCHMARK(FadeStep)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kMillisecond);

// The real Mapper in an 80x50 tmux pane: CPU while the main screen waits,
// then while the help's banner runs.
void HelpScreenCpu(benchmark::State& state) {
  using namespace std::chrono_literals;
  constexpr auto kSpan = 5s;
  for (auto _ : state) {
    pty::MapperMachine machine;
    if (!pty::TmuxSession::Available() || !machine.Problem().empty()) {
      state.SkipWithError("tmux or a temporary directory is missing");
      return;
    }
    pty::TmuxSession session(80, 50, machine.GameDirectory(), {machine.Binary().string()},
                             {"COLORTERM=truecolor"});
    const auto ready = session.WaitFor(
        [](const pty::TerminalScreen& s) { return s.Row(1).find("GORVASH") != std::string::npos; },
        10s);
    const int pid = session.ProgramPid();
    if (!ready || pid == 0) {
      state.SkipWithError("the Mapper did not start");
      return;
    }
    std::this_thread::sleep_for(1s);
    const double idleStart = CpuSeconds(pid);
    std::this_thread::sleep_for(kSpan);
    const double idle = CpuSeconds(pid) - idleStart;
    session.SendKeys({"F1"});
    std::this_thread::sleep_for(2s);  // past the blanks at the banner's start
    const double helpStart = CpuSeconds(pid);
    std::this_thread::sleep_for(kSpan);
    const double help = CpuSeconds(pid) - helpStart;
    session.SendKeys({"q"});
    session.SendKeys({"Escape"});
    const double seconds = std::chrono::duration<double>(kSpan).count();
    state.counters["idle_cpu_percent"] = 100.0 * idle / seconds;
    state.counters["help_cpu_percent"] = 100.0 * help / seconds;
  }
}
BENCHMARK(HelpScreenCpu)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace gk
