// Tab to the last byte of the first preview picture, in a real xterm (VT340, font size 26).
//
// xterm runs this program as a relay: it starts the Mapper in a
// pseudo-terminal of the window's size, passes the bytes both ways and logs
// when a key came and when output left, with whether it ended a sixel
// image. The reference is a plain key of the same Mapper in the same window:
// Down and Up in the browser, key to the last byte of the changed screen.
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/table_line.h"
#include "tests/support/mapper_machine.h"
#include "tests/support/x_terminal.h"
#include "tools/mapbuilder/demo_maps.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

double Now() {
  return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
}

// The relay: arguments are the log file and the Mapper.
int Relay(const char* logPath, char* mapper) {
  winsize size{};
  ioctl(STDIN_FILENO, TIOCGWINSZ, &size);
  int master = -1;
  const pid_t child = forkpty(&master, nullptr, nullptr, &size);
  if (child < 0) return 1;
  if (child == 0) {
    char* argv[] = {mapper, nullptr};
    execv(mapper, argv);
    _exit(127);
  }
  termios saved{};
  tcgetattr(STDIN_FILENO, &saved);
  termios raw = saved;
  cfmakeraw(&raw);
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  FILE* log = std::fopen(logPath, "w");
  std::string tail;  // the output's last bytes, for sequences split over reads
  bool inImage = false;
  for (;;) {
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {master, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) continue;
    char bytes[65536];
    if (fds[0].revents & POLLIN) {
      const ssize_t n = read(STDIN_FILENO, bytes, sizeof bytes);
      if (n <= 0) break;
      const std::string_view in(bytes, static_cast<std::size_t>(n));
      const char* kind = in == "\t"                         ? "tab"
                         : in == "\x1b[B" || in == "\x1bOB" ? "down"
                         : in == "\x1b[A" || in == "\x1bOA" ? "up"
                                                            : "other";
      std::fprintf(log, "key %s %.3f\n", kind, Now());
      if (write(master, bytes, static_cast<std::size_t>(n)) < 0) break;
    }
    if (fds[1].revents & (POLLIN | POLLHUP)) {
      const ssize_t n = read(master, bytes, sizeof bytes);
      if (n <= 0) break;
      for (ssize_t done = 0; done < n;) {
        const ssize_t w = write(STDOUT_FILENO, bytes + done, static_cast<std::size_t>(n - done));
        if (w <= 0) break;
        done += w;
      }
      tail.append(bytes, static_cast<std::size_t>(n));
      bool imageEnded = false;
      for (std::size_t at = 0;;) {
        const std::size_t next = tail.find(inImage ? "\x1b\\" : "\x1bP", at);
        if (next == std::string::npos) break;
        imageEnded = imageEnded || inImage;
        inImage = !inImage;
        at = next + 2;
      }
      tail.erase(0, tail.size() > 1 ? tail.size() - 1 : 0);
      std::fprintf(log, "out %d %.3f\n", imageEnded ? 1 : 0, Now());
    }
    std::fflush(log);
  }
  std::fclose(log);
  tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  waitpid(child, nullptr, 0);
  return 0;
}

struct Event {
  std::string what;  // "key" or "out"
  std::string kind;  // the key, or whether an image ended
  double at = 0;
};

std::vector<Event> ReadLog(const std::string& path) {
  std::vector<Event> events;
  std::ifstream in(path);
  Event event;
  while (in >> event.what >> event.kind >> event.at) events.push_back(event);
  return events;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

int Measure(const char* self) {
  gk::pty::MapperMachine machine;
  if (!machine.Problem().empty()) return std::puts(machine.Problem().c_str()), 1;
  if (!gk::mapbuilder::ArenaMap().WriteTo(machine.GameDirectory().parent_path() / "MAPS" /
                                          "ARENA.MAP")) {
    return std::puts("cannot write the map"), 1;
  }
  const std::string log = (machine.GameDirectory().parent_path() / "relay.log").string();
  gk::test::XTerminal terminal({.kind = gk::test::XTerminalKind::XtermVt340,
                                .program = self,
                                .arguments = {"relay", log, machine.Binary().string()},
                                .workingDirectory = machine.GameDirectory().string(),
                                .environment = {"COLORTERM=truecolor"},
                                .fontSize = 26});
  if (!terminal.Problem().empty()) return std::puts(terminal.Problem().c_str()), 1;
  std::this_thread::sleep_for(2s);
  terminal.TypeKeys({"u"});
  std::this_thread::sleep_for(1s);
  constexpr int kTimes = 10;
  for (int i = 0; i < kTimes; ++i) {
    terminal.TypeKeys({"Down"});
    std::this_thread::sleep_for(300ms);
    terminal.TypeKeys({"Up"});
    std::this_thread::sleep_for(300ms);
  }
  terminal.TypeKeys({"Down"});
  std::this_thread::sleep_for(300ms);
  for (int i = 0; i < kTimes; ++i) {
    terminal.TypeKeys({"Tab"});
    std::this_thread::sleep_for(1s);
    terminal.TypeKeys({"Escape"});
    std::this_thread::sleep_for(700ms);
  }
  const std::vector<Event> events = ReadLog(log);
  std::vector<double> previews, moves;
  for (std::size_t i = 0; i < events.size(); ++i) {
    if (events[i].what != "key") continue;
    // The last output before the next key.
    double last = 0;
    bool image = false;
    for (std::size_t j = i + 1; j < events.size() && events[j].what == "out"; ++j) {
      if (events[i].kind == "tab" && image) break;
      last = events[j].at;
      image = events[j].kind == "1";
    }
    if (events[i].kind == "tab" && image) previews.push_back(last - events[i].at);
    if ((events[i].kind == "down" || events[i].kind == "up") && last > 0) {
      moves.push_back(last - events[i].at);
    }
  }
  if (previews.empty() || moves.empty()) return std::puts("no preview or no browser key seen"), 1;
  gk::bench::PrintTableLine(
      "Tab to the last byte of the first preview picture, xterm VT340 at font size 26",
      gk::bench::Milliseconds(Median(previews)), "browser Down/Up, key to last byte",
      gk::bench::Milliseconds(Median(moves)), Median(previews) / Median(moves));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "relay") == 0) return Relay(argv[2], argv[3]);
  return Measure(std::filesystem::read_symlink("/proc/self/exe").c_str());
}
