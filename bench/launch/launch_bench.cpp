// Measures the game start with the real Mapper in a pseudo-terminal:
//   - F2 to the started native program's first output byte (target < 50 ms);
//   - the program's end to the restart prompt (target < 20 ms);
//   - the key at the prompt to the complete main screen, sent before the
//     first fade step (target < 50 ms);
//   - F2 until a DOS program's result file appears through DOSBox, against a
//     bare headless DOSBox start of the same program (target within 1.2x).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/table_line.h"
#include "platform/host/devices/executable_search.h"
#include "platform/host/dosfs/host_dos_files.h"
#include "settings/mapper_settings.h"
#include "tests/support/host_files.h"
#include "tests/support/mapper_machine.h"
#include "tests/support/pty_terminal.h"
#include "tests/support/run_command.h"
#include "tests/support/sample_settings.h"

namespace gk {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using test::PtyTerminal;

// ESC O Q is what xterm-like terminals send for F2 in application mode; both parts type it as one
// string, so it arrives as one key.
constexpr const char* kF2 = "\x1bOQ";
constexpr int kNativeRounds = 20;
constexpr int kDosRounds = 5;

double Milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// The steady clock is CLOCK_MONOTONIC, which the stand-in writes in ns.
Clock::time_point FromStamp(long long nanoseconds) {
  return Clock::time_point(std::chrono::nanoseconds(nanoseconds));
}

// Collects one time in milliseconds per round. Print and Median sort the values in place, so the
// order of the rounds is lost after either call.
struct Summary {
  std::vector<double> values;
  void Print(const char* what, const char* target) {
    // The comma expression prints and leaves a void function in one statement; the functions below
    // use the same form. Leaving here also keeps size() - 1 from wrapping around on an empty
    // vector.
    if (values.empty()) return std::printf("%s: no measurement\n", what), void();
    std::sort(values.begin(), values.end());
    const auto at = [&](double q) {
      // The index is cut down to a whole number, without interpolation. With 20 values, 0.95 * 19
      // = 18.05 picks index 18, the second largest, and 0.5 * 19 = 9.5 picks index 9. With 5
      // values the two give indexes 3 and 2.
      return values[static_cast<std::size_t>(q * (values.size() - 1))];
    };
    std::printf("%s over %zu runs: median %.2f ms, p95 %.2f ms, max %.2f ms (%s)\n", what,
                values.size(), at(0.5), at(0.95), values.back(), target);
  }
  // Takes index size / 2, which for five values is 2, the same one Print shows as the median. An
  // empty set gives 0.
  double Median() {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
  }
};

std::string Dos(const fs::path& path) {
  // With the host's root as drive C, an absolute host path lies on that drive and so can be
  // written as a DOS path for the settings.
  HostDosFiles files({{'C', "/"}});
  return files.DosPathOfHostPath(path.string());
}

// Writes the record's bytes just as they lie in memory, so the file's layout is that of the
// struct. Both callers do this before they start the Mapper.
void StoreSettings(const fs::path& root, const MapperSettingsRecord& record) {
  testing::WriteHostFile(root / "BIN" / "daverave.ini",
                         std::string(reinterpret_cast<const char*>(&record), sizeof record));
}

// The number after `marker` in the output from `from` on; -1 if none yet.
long long StampAfter(const std::string& output, std::size_t from, const std::string& marker) {
  // The number counts only once its line feed has arrived; otherwise a stamp cut off in the middle
  // of a read would pass as a smaller number. From "STARTED 123\r\n" the text "123\r" is cut out,
  // and stoll stops at the carriage return and gives 123.
  const std::size_t at = output.find(marker, from);
  if (at == std::string::npos) return -1;
  const std::size_t end = output.find('\n', at);
  if (end == std::string::npos) return -1;
  return std::stoll(output.substr(at + marker.size(), end - at - marker.size()));
}

// Searches the raw output from an offset, because the same text is already there from earlier
// rounds. The time is taken when the wait ends, also when it ends by the limit, so `seen` means
// something only if the result is true.
bool WaitForBytes(PtyTerminal& terminal, std::size_t from, const std::string& text,
                  Clock::time_point& seen) {
  const bool found = terminal.WaitFor(
      [&] { return terminal.Output().find(text, from) != std::string::npos; }, 10s);
  seen = Clock::now();
  return found;
}

void NativeStart() {
  pty::MapperMachine machine;
  if (!machine.Problem().empty())
    return std::printf("native: %s\n", machine.Problem().c_str()), void();
  const fs::path root = machine.GameDirectory().parent_path();
  // The stamp program takes the place of the game's GK.EXE, so F2 starts it and its output carries
  // the two stamps.
  fs::copy_file(GK_STAMP_PROGRAM, machine.GameDirectory() / "GK.EXE",
                fs::copy_options::overwrite_existing);
  StoreSettings(root, testing::AnnsSettings(Dos(root / "GAME"), Dos(root / "MAPS")));
  PtyTerminal::Options options;
  options.workingDirectory = machine.GameDirectory().string();
  options.environment.push_back("HOME=" + root.string());
  options.paletteChanges = true;
  PtyTerminal terminal(machine.Binary().string(), {}, options);
  if (!terminal.WaitForText(U"*** GORVASH KELBRUN Mapper v1.0 ***"))
    return std::puts("native: no main screen"), void();
  terminal.Settle(800ms);

  Summary toFirstByte, toPrompt, toMainScreen;
  for (int round = 0; round < kNativeRounds; ++round) {
    // The offset and the time are both taken before the key is sent: no answer can slip in ahead
    // of the offset, and sending the key is part of the measured time.
    std::size_t from = terminal.Output().size();
    const auto pressed = Clock::now();
    terminal.Type(kF2);
    Clock::time_point seen;
    if (!WaitForBytes(terminal, from, "Press any key to restart Mapper", seen))
      return std::puts("native: no restart prompt"), void();
    // The prompt comes after the program's end, so both stamps are looked for only now. They hold
    // the program's own clock readings, which keeps delays in reading the terminal out of the
    // first figure; the second one includes them, since `seen` is read here.
    const long long started = StampAfter(terminal.Output(), from, "STARTED ");
    const long long ended = StampAfter(terminal.Output(), from, "ENDED ");
    if (started < 0 || ended < 0) return std::puts("native: the program wrote no stamps"), void();
    toFirstByte.values.push_back(Milliseconds(FromStamp(started) - pressed));
    toPrompt.values.push_back(Milliseconds(seen - FromStamp(ended)));

    terminal.Settle(50ms);
    // A new offset past the prompt, so that "<F1> Help" from an earlier main screen is not taken
    // for the new one.
    from = terminal.Output().size();
    const auto key = Clock::now();
    terminal.Type(" ");
    // The status line is the last row the main screen draws; the renderer
    // sends the whole screen when the fade waits for its first retrace.
    if (!WaitForBytes(terminal, from, "<F1> Help", seen))
      return std::puts("native: no main screen after the restart"), void();
    toMainScreen.values.push_back(Milliseconds(seen - key));
    terminal.Settle(800ms);
  }
  // Reached only when all rounds succeeded; a failed round returns above without printing the
  // times gathered so far.
  toFirstByte.Print("F2 to the program's first output byte", "target < 50 ms");
  toPrompt.Print("program's end to the restart prompt", "target < 20 ms");
  toMainScreen.Print("key at the prompt to the main screen, fade excluded", "target < 50 ms");
  terminal.Type("\x1b");
  terminal.WaitForExit();
}

// Waits until the file exists; the time it appeared.
bool WaitForFile(const fs::path& file, std::chrono::seconds limit, Clock::time_point& seen) {
  const auto end = Clock::now() + limit;
  std::error_code error;
  while (Clock::now() < end) {
    if (fs::exists(file, error)) {
      seen = Clock::now();
      return true;
    }
    std::this_thread::sleep_for(1ms);
  }
  return false;
}

void DosStart() {
  if (!FindExecutable("dosbox")) return std::puts("DOS: DOSBox is not installed"), void();
  if (!fs::exists(GK_MAPPROBE_COM) || !fs::exists(GK_DOS_LAUNCHER))
    return std::puts("DOS: nasm is not installed, no DOS programs were built"), void();
  pty::MapperMachine machine;
  if (!machine.Problem().empty())
    return std::printf("DOS: %s\n", machine.Problem().c_str()), void();
  const fs::path root = machine.GameDirectory().parent_path();
  const fs::path game = machine.GameDirectory();
  fs::copy_file(GK_MAPPROBE_COM, game / "GK.EXE", fs::copy_options::overwrite_existing);
  fs::copy_file(GK_DOS_LAUNCHER, root / "BIN" / "gklaunch.com");
  std::string map(26, '\0');
  map[0] = 7;  // a map of version 7, empty
  testing::WriteHostFile(root / "MAPS" / "ARENA.MAP", map);
  MapperSettingsRecord settings = testing::AnnsSettings(Dos(game), Dos(root / "MAPS"));
  settings.UsermapPath = Dos(root / "MAPS") + "\\ARENA.MAP";
  settings.UsermapName = "ARENA";
  StoreSettings(root, settings);
  // Both ways of starting DOSBox get these variables: no window, no sound and the same home
  // directory, so that the two times differ by the Mapper's share.
  const std::vector<std::string> headless = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
                                             "HOME=" + root.string()};
  PtyTerminal::Options options;
  options.workingDirectory = game.string();
  options.environment = headless;
  PtyTerminal terminal(machine.Binary().string(), {}, options);
  if (!terminal.WaitForText(U"*** GORVASH KELBRUN Mapper v1.0 ***"))
    return std::puts("DOS: no main screen"), void();
  terminal.Settle(800ms);

  // The same program with the same command tail in DOSBox alone.
  const fs::path bare = root / "BARE";
  fs::create_directories(bare);
  fs::copy_file(GK_MAPPROBE_COM, bare / "GK.COM");
  // C: is the BARE directory here, so the program's result lands there and not beside the
  // Mapper's. The map's path comes from the settings to keep the command tails equal, and the
  // final exit ends DOSBox, without which the command would run into its time limit.
  testing::WriteHostFile(root / "BARE.CONF", "[autoexec]\r\nmount c \"" + bare.string() +
                                                 "\"\r\nc:\r\n"
                                                 "GK.COM -map " +
                                                 settings.UsermapPath.Str() + " /s2\r\nexit\r\n");
  // The variables go in front of the command through env, as the command is run from its word list
  // alone.
  std::vector<std::string> bareCommand = {"env"};
  bareCommand.insert(bareCommand.end(), headless.begin(), headless.end());
  for (const char* word : {"dosbox", "-conf"}) bareCommand.push_back(word);
  bareCommand.push_back((root / "BARE.CONF").string());
  bareCommand.push_back("-exit");

  Summary viaMapper, alone;
  for (int round = 0; round < kDosRounds; ++round) {
    // A result left from the round before would end the wait at once with a far too short time.
    fs::remove(game / "PROBE.OUT");
    const std::size_t from = terminal.Output().size();
    const auto pressed = Clock::now();
    terminal.Type(kF2);
    Clock::time_point seen;
    // The terminal has to be read while this thread watches for the file, or a full terminal
    // buffer could block the Mapper. Only the pump uses the terminal until the join, which also
    // holds back the next key until the prompt is there or 60 s have passed.
    std::thread pump([&] {
      terminal.WaitFor(
          [&] {
            return terminal.Output().find("Press any key to restart Mapper", from) !=
                   std::string::npos;
          },
          60s);
    });
    const bool written = WaitForFile(game / "PROBE.OUT", 60s, seen);
    // Joined before the check, since leaving the function with a joinable thread would terminate
    // the process.
    pump.join();
    if (!written) return std::puts("DOS: the program's result never appeared"), void();
    viaMapper.values.push_back(Milliseconds(seen - pressed));
    terminal.Type(" ");
    terminal.WaitForText(U"*** GORVASH KELBRUN Mapper v1.0 ***");
    terminal.Settle(800ms);

    fs::remove(bare / "PROBE.OUT");
    const auto started = Clock::now();
    testing::CommandResult result;
    // The command runs in its own thread so that the file's appearance can be timed while DOSBox
    // is still up; its shutdown is not counted, just as the wait for the prompt is not counted
    // above.
    std::thread run([&] { result = testing::RunCommand(bareCommand, 60s); });
    const bool bareWritten = WaitForFile(bare / "PROBE.OUT", 60s, seen);
    run.join();
    if (!bareWritten) return std::puts("DOS: the bare DOSBox wrote no result"), void();
    alone.values.push_back(Milliseconds(seen - started));
  }
  // Each round either added a time to both sets or left the function, so both hold five values
  // here and the ratio has a real divisor. Medians of 1100 and 1000 ms would print 1.10.
  const double mapper = viaMapper.Median();
  const double bareMedian = alone.Median();
  viaMapper.Print("F2 to the DOS program's result through DOSBox", "measured with the bare start");
  alone.Print("bare headless DOSBox start to the same result", "the reference");
  std::printf("ratio of the medians: %.2f (target within 1.2)\n", mapper / bareMedian);
  bench::PrintMillisecondsLine("F2 to a DOS program's result, median", mapper,
                               "bare headless DOSBox start", bareMedian);
  terminal.Type("\x1b");
  terminal.WaitForExit();
}

}  // namespace
}  // namespace gk

// The two parts are independent: one that cannot run prints why and returns, and the other still
// runs. The exit status is 0 either way, so a missed target or a skipped part shows only in the
// output.
int main() {
  gk::NativeStart();
  gk::DosStart();
  return 0;
}
