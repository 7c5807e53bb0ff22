// Measures the host terminal with the showcase program in a pseudo-terminal:
//   - CPU the program uses while it waits 10 s for a key (target < 0.5 %);
//   - key press to the last byte of the updated screen (target p95 < 5 ms);
//   - bytes the terminal receives for the first full screen and for a
//     one-cell change;
//   - the rate of the vertical retrace frame clock (70 Hz);
//   - with the real Mapper, a key in the 50-row usermap browser to the
//     complete screen in an 80x24 terminal, through the window of rows
//     (target p95 < 2 ms), against the same in 80x50, where all rows fit.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/process_cpu.h"
#include "tests/support/host_files.h"
#include "tests/support/mapper_machine.h"
#include "tests/support/pty_terminal.h"

namespace {

using gk::bench::CpuSeconds;
using gk::test::ProgramCopy;
using gk::test::PtyTerminal;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

void IdleCpu(const ProgramCopy& program) {
  PtyTerminal terminal(program.Path(), {"keys"}, {});
  if (!terminal.WaitForText(U"Keys:")) return std::puts("idle: the showcase did not start"), void();
  terminal.Settle(500ms);
  const double before = CpuSeconds(terminal.Pid());
  const auto start = Clock::now();
  terminal.Settle(10s);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const double used = CpuSeconds(terminal.Pid()) - before;
  std::printf(
      "idle wait for a key: %.3f ms of CPU in %.1f s = %.4f %% of a core (target < 0.5 %%)\n",
      used * 1e3, seconds, used / seconds * 100);
}

// Where the echo of key number `count` leaves the cursor: the echo starts at
// column 9 of row 10 and each "97 " takes three cells.
std::pair<int, int> EchoEnd(int count) {
  const int cell = 8 + 3 * count;  // 0-based from column 1 of row 10
  return {cell % 80 + 1, 10 + cell / 80};
}

void KeyLatency(const ProgramCopy& program) {
  PtyTerminal terminal(program.Path(), {"keys"}, {});
  if (!terminal.WaitForText(U"Keys:"))
    return std::puts("latency: the showcase did not start"), void();
  terminal.Settle(200ms);
  constexpr int kPresses = 200;
  std::vector<double> milliseconds;
  for (int press = 1; press <= kPresses; ++press) {
    const auto [column, row] = EchoEnd(press);
    const auto start = Clock::now();
    terminal.Type("a");
    if (!terminal.WaitFor(
            [&] { return terminal.CursorColumn() == column && terminal.CursorRow() == row; })) {
      return std::puts("latency: an echo did not come"), void();
    }
    milliseconds.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    terminal.Settle(5ms);  // keys are typed one by one, not pasted
  }
  std::sort(milliseconds.begin(), milliseconds.end());
  const auto at = [&](double quantile) {
    return milliseconds[static_cast<std::size_t>(quantile * (milliseconds.size() - 1))];
  };
  std::printf(
      "key press to updated screen over %d presses: p50 %.3f ms, p95 %.3f ms, max %.3f ms "
      "(target p95 < 5 ms)\n",
      kPresses, at(0.5), at(0.95), milliseconds.back());
}

void RepaintBytes(const ProgramCopy& program) {
  PtyTerminal terminal(program.Path(), {"keys"}, {});
  if (!terminal.WaitForText(U"Keys:"))
    return std::puts("bytes: the showcase did not start"), void();
  terminal.Settle(300ms);
  const std::string& output = terminal.Output();
  const std::size_t screen = output.find("\x1b[?1049h");
  const std::size_t full = output.size() - screen;
  // Ctrl-A echoes "1 ": one cell changes ('1'), the blank after it stays.
  terminal.Type("\x01");
  terminal.WaitFor([&] { return terminal.CursorColumn() == 11; });
  terminal.Settle(100ms);
  const std::size_t oneCell = output.size() - screen - full;
  std::printf("bytes: first full 80x25 screen %zu, a one-cell change with the cursor move %zu\n",
              full, oneCell);
}

void RetraceRate(const ProgramCopy& program) {
  PtyTerminal terminal(program.Path(), {"retrace"}, {});
  if (!terminal.WaitForText(U" frames in ", 10s)) return std::puts("retrace: no result"), void();
  const std::u32string row = terminal.RowText(13);
  std::string text;
  for (char32_t c : row) text.push_back(static_cast<char>(c));
  int frames = 0, took = 0;
  if (std::sscanf(text.c_str(), " %d frames in %d ms", &frames, &took) == 2 && took > 0) {
    std::printf("retrace: %d frames in %d ms = %.1f Hz (70 Hz)\n", frames, took,
                frames * 1000.0 / took);
  }
}

// The name an entry of the browser shows: "\.." first, then the maps.
std::u32string EntryName(int entry) {
  if (entry == 0) return U"\\..";
  char name[16];
  std::snprintf(name, sizeof name, "M%03d", entry - 1);
  return gk::test::U32(name);
}

bool Highlighted(const PtyTerminal& terminal, int entry) {
  constexpr gk::Rgb kRed{0xAA, 0x00, 0x00};
  const std::u32string name = EntryName(entry);
  if (entry > 0 && terminal.RowText(1).find(name + U" [") == std::u32string::npos) return false;
  for (int row = 2; row < terminal.Rows(); ++row) {
    if (terminal.RowText(row).starts_with(name) && terminal.Background(1, row) == kRed) return true;
  }
  return false;
}

// Down and Up along the first column of the 50-row browser (185 maps): the
// time from each key to the screen that shows the entry highlighted and its
// information line. The p95 in milliseconds, or a negative number.
double BrowserKeyP95(int rows) {
  gk::pty::MapperMachine machine;
  if (!machine.Problem().empty()) return -1;
  for (int i = 0; i < 185; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "M%03d.MAP", i);
    gk::testing::WriteHostFile(machine.GameDirectory().parent_path() / "MAPS" / name,
                               std::string("\x07\0\0\0", 4) + std::string(22, '\0'));
  }
  PtyTerminal::Options options;
  options.rows = rows;
  options.workingDirectory = machine.GameDirectory().string();
  options.environment = {"COLORTERM=truecolor"};
  PtyTerminal terminal(machine.Binary().string(), {}, options);
  constexpr gk::Rgb kBrown{0xAA, 0x55, 0x00};
  if (!terminal.WaitFor([&] { return terminal.Background(1, 1) == kBrown; })) return -1;
  // A map collection at rest: the directories on the way have not changed
  // in the last two seconds, so their listings are kept between keys.
  terminal.Settle(2100ms);
  terminal.Type("u");
  if (!terminal.WaitFor([&] { return Highlighted(terminal, 0); })) return -1;
  terminal.Settle(200ms);
  constexpr int kDepth = 40;
  std::vector<double> milliseconds;
  int entry = 0;
  for (int pass = 0; pass < 6; ++pass) {
    const bool down = pass % 2 == 0;
    for (int step = 0; step < kDepth; ++step) {
      entry += down ? 1 : -1;
      const auto start = Clock::now();
      terminal.Type(down ? "\x1b[B" : "\x1b[A");
      if (!terminal.WaitFor([&] { return Highlighted(terminal, entry); })) return -1;
      milliseconds.push_back(
          std::chrono::duration<double, std::milli>(Clock::now() - start).count());
      terminal.Settle(5ms);
    }
  }
  terminal.Type("\x1b");
  std::sort(milliseconds.begin(), milliseconds.end());
  return milliseconds[static_cast<std::size_t>(0.95 * (milliseconds.size() - 1))];
}

void BrowserKeyLatency() {
  const double windowed = BrowserKeyP95(24);
  const double whole = BrowserKeyP95(50);
  if (windowed < 0 || whole < 0) return std::puts("browser: the Mapper did not browse"), void();
  std::printf(
      "browser key to complete screen, p95: 80x24 through the window %.3f ms, 80x50 %.3f ms "
      "(target p95 < 2 ms)\n",
      windowed, whole);
  std::printf(
      "TABLE\tbrowser key to complete screen, 80x24 window, p95\t%.2f ms\t"
      "the same in 80x50, all rows\t%.2f ms\t%.2f\u00d7\n",
      windowed, whole, windowed / whole);
}

}  // namespace

int main() {
  const ProgramCopy program(GK_TERMINAL_SHOWCASE);
  RepaintBytes(program);
  KeyLatency(program);
  RetraceRate(program);
  IdleCpu(program);
  BrowserKeyLatency();
}
