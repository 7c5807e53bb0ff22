// Real terminal emulators on a virtual X display, seen through screenshots.
#include "tests/support/x_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <thread>

#include "tests/support/run_command.h"

namespace gk::test {
namespace {

// The pixels of a screen large enough for every window the tests open.
constexpr std::string_view kScreenSize = "2048x1280x24";
// The first limit covers Xvfb reporting its display number, the second the wait for a first
// screenshot of the window.
constexpr auto kServerStart = 10s;
constexpr auto kWindowStart = 20s;
constexpr auto kScreenshotPause = 20ms;
constexpr std::string_view kFont = "DejaVu Sans Mono";

// The caller must make sure that four bytes exist at the offset. The cast to unsigned keeps bytes
// above 0x7F from spreading their sign: 00 00 01 2C gives 300.
std::uint32_t BigEndian32(std::string_view bytes, std::size_t offset) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    value = value << 8 | static_cast<std::uint8_t>(bytes[offset + i]);
  }
  return value;
}

// The 8-bit value of a colour channel under its mask.
std::uint8_t Channel(std::uint32_t pixel, std::uint32_t mask) {
  // Without this the shift loop below would find no set bit to stop at.
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1) == 0) ++shift;
  const std::uint32_t maximum = mask >> shift;
  // Scales narrower channels to the full range: with mask 0xF800 the maximum is 31, so a channel
  // value of 16 becomes 16 * 255 / 31 = 131 and 31 becomes 255.
  return static_cast<std::uint8_t>(((pixel & mask) >> shift) * 255 / maximum);
}

bool Executable(const std::string& path) {
  return access(path.c_str(), X_OK) == 0;
}

// The program's path in PATH, or empty.
std::string FindProgram(std::string_view name) {
  // posix_spawn does not search PATH, so callers need the full path from here. This reads the
  // test's own PATH, not the one handed to the children.
  const char* path = std::getenv("PATH");
  std::string_view directories = path ? path : "/usr/bin:/bin";
  while (!directories.empty()) {
    const std::size_t colon = directories.find(':');
    const std::string candidate =
        std::string(directories.substr(0, colon)) + "/" + std::string(name);
    if (Executable(candidate)) return candidate;
    if (colon == std::string_view::npos) break;
    directories.remove_prefix(colon + 1);
  }
  return {};
}

// Starts a program in a process group of its own; -1 when it cannot start.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
            const std::string& directory) {
  // The arrays only point into the caller's strings, which outlive the call. The child gets just
  // the variables listed, nothing from the test's environment.
  std::vector<char*> arguments;
  for (const std::string& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
  arguments.push_back(nullptr);
  std::vector<char*> variables;
  for (const std::string& variable : environment) {
    variables.push_back(const_cast<char*>(variable.c_str()));
  }
  variables.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The copies on descriptors 0 to 2 lose the close-on-exec flag and stay open in the child, while
  // the original closes there.
  const int devNull = open("/dev/null", O_RDWR | O_CLOEXEC);
  for (int fd = 0; fd <= 2; ++fd) posix_spawn_file_actions_adddup2(&actions, devNull, fd);
  if (!directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  // Group 0 means the child's own pid becomes its group id, which lets End signal the child and
  // its descendants in that group through -pid.
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t pid = -1;
  // posix_spawn returns the error number, and pid is unspecified after a failure, hence the
  // explicit -1 below.
  const int error =
      posix_spawn(&pid, arguments[0], &actions, &attributes, arguments.data(), variables.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  close(devNull);
  return error == 0 ? pid : -1;
}

// Ends a process group: politely first, then for good.
void End(pid_t pid) {
  // Covers a process that never started (-1). Negating it would signal pid 1, and 0 would signal
  // the test's own group.
  if (pid <= 0) return;
  kill(-pid, SIGTERM);
  // 100 tries of 20 ms give the leader about two seconds to exit after SIGTERM.
  for (int tries = 0; tries < 100; ++tries) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) {
      kill(-pid, SIGKILL);  // what it left behind
      return;
    }
    std::this_thread::sleep_for(20ms);
  }
  // SIGKILL cannot be caught, so the blocking wait that follows only reaps the leader.
  kill(-pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

std::string Number(int value) {
  return std::to_string(value);
}

}  // namespace

std::optional<RgbImage> DecodeXwd(std::string_view bytes) {
  constexpr std::size_t kHeaderFields = 25;
  // Checking the 25 fields of 4 bytes first lets field() read without bounds checks.
  if (bytes.size() < kHeaderFields * 4) return std::nullopt;
  const auto field = [&bytes](std::size_t index) { return BigEndian32(bytes, index * 4); };
  const std::uint32_t headerSize = field(0);
  const std::uint32_t version = field(1), format = field(2), width = field(4), height = field(5),
                      byteOrder = field(7), bitsPerPixel = field(11), bytesPerLine = field(12),
                      visualClass = field(13), redMask = field(14), greenMask = field(15),
                      blueMask = field(16), colours = field(19);
  constexpr std::uint32_t kZPixmap = 2, kTrueColor = 4, kDirectColor = 5;
  if (version != 7 || format != kZPixmap || (bitsPerPixel != 24 && bitsPerPixel != 32) ||
      (visualClass != kTrueColor && visualClass != kDirectColor) || width == 0 || height == 0 ||
      width > 16384 || height > 16384) {
    return std::nullopt;
  }
  // The header size already includes the window name, and each colour map entry takes 12 bytes: a
  // header of 110 with 256 colours puts the pixels at 110 + 3072 = 3182. The sums use size_t so
  // that they do not wrap at 32 bits.
  const std::size_t start = std::size_t{headerSize} + std::size_t{colours} * 12;
  const std::size_t pixelBytes = bitsPerPixel / 8;
  // Lines may be padded beyond width * pixelBytes, so they are stepped by bytesPerLine. This check
  // covers every pixel read in the loops below.
  if (bytesPerLine < width * pixelBytes ||
      bytes.size() < start + std::size_t{bytesPerLine} * height) {
    return std::nullopt;
  }
  RgbImage image{static_cast<int>(width), static_cast<int>(height), {}};
  image.pixels.reserve(std::size_t{width} * height);
  for (std::uint32_t y = 0; y < height; ++y) {
    const std::size_t line = start + std::size_t{y} * bytesPerLine;
    for (std::uint32_t x = 0; x < width; ++x) {
      std::uint32_t pixel = 0;
      for (std::size_t i = 0; i < pixelBytes; ++i) {
        const auto byte = static_cast<std::uint8_t>(bytes[line + x * pixelBytes + i]);
        // Byte order 0 puts the least significant byte first: 34 12 AB 00 reads as 0x00AB1234.
        // Otherwise the first byte is the highest, shifted by 16 for 24-bit pixels.
        pixel |= byteOrder == 0 ? std::uint32_t{byte} << (8 * i)
                                : std::uint32_t{byte} << (8 * (pixelBytes - 1 - i));
      }
      image.pixels.push_back(
          Rgb{Channel(pixel, redMask), Channel(pixel, greenMask), Channel(pixel, blueMask)});
    }
  }
  return image;
}

// Does not throw for a missing program; each step records its reason in problem_ and the later
// ones are skipped. The server comes first because the terminal needs display_. The title carries
// the pid and is how xwd and xdotool find the window.
XTerminal::XTerminal(const Options& options)
    : columns_(options.columns), rows_(options.rows), title_("gk-x-terminal-" + Number(getpid())) {
  if (StartServer() && StartTerminal(options)) {
    // Any screenshot that decodes proves that the window is up.
    if (!WaitFor([](const RgbImage&) { return true; }, kWindowStart)) {
      problem_ = "the terminal opened no window on the X display";
    }
  }
}

XTerminal::~XTerminal() {
  // The terminal ends while its display still exists. Members are destroyed after this body, so
  // home_ outlasts both processes.
  End(terminal_);
  End(server_);
}

bool XTerminal::StartServer() {
  const std::string server = FindProgram("Xvfb");
  if (server.empty()) {
    problem_ = "Xvfb is not installed";
    return false;
  }
  // Checked up front, since a missing xwd would otherwise look like a window that never opened.
  if (FindProgram("xwd").empty()) {
    problem_ = "xwd is not installed";
    return false;
  }
  // Xvfb picks a free display and writes its number to the pipe.
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) {
    problem_ = "no pipe for Xvfb";
    return false;
  }
  fcntl(ends[1], F_SETFD, 0);  // Xvfb inherits the writing end
  server_ = Spawn({server, "-displayfd", Number(ends[1]), "-screen", "0", std::string(kScreenSize),
                   "-nolisten", "tcp"},
                  {"PATH=/usr/bin:/bin"}, {});
  // With our copy closed, read returns 0 once Xvfb is gone or was never started, and the loop ends
  // without waiting for the deadline.
  close(ends[1]);
  std::string number;
  const auto deadline = std::chrono::steady_clock::now() + kServerStart;
  // The number can arrive in pieces; only the newline shows that it is complete. The 100 ms poll
  // keeps the deadline checked while nothing arrives.
  while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
    pollfd readable{ends[0], POLLIN, 0};
    if (poll(&readable, 1, 100) <= 0) continue;
    char bytes[16];
    const ssize_t n = read(ends[0], bytes, sizeof bytes);
    if (n <= 0) break;
    number.append(bytes, static_cast<std::size_t>(n));
  }
  close(ends[0]);
  if (server_ < 0 || number.find('\n') == std::string::npos) {
    problem_ = "Xvfb did not start";
    return false;
  }
  // "99" and a newline become ":99". Until this is set, Screenshot and RunTypist return at once.
  display_ = ":" + number.substr(0, number.find('\n'));
  return true;
}

bool XTerminal::StartTerminal(const Options& options) {
  const bool kitty = options.kind == XTerminalKind::Kitty;
  const std::string terminal = FindProgram(kitty ? "kitty" : "xterm");
  if (terminal.empty()) {
    problem_ = std::string(kitty ? "kitty" : "xterm") + " is not installed";
    return false;
  }
  std::vector<std::string> argv{terminal};
  if (kitty) {
    // kitty uses the initial size only when it does not remember the last one; the "c" suffix
    // gives that size in cells.
    argv.insert(argv.end(),
                {"--config", "NONE", "-o", "initial_window_width=" + Number(columns_) + "c", "-o",
                 "initial_window_height=" + Number(rows_) + "c", "-o", "window_padding_width=0",
                 "-o", "remember_window_size=no", "-o", "font_family=" + std::string(kFont), "-o",
                 "font_size=" + Number(options.fontSize), "--title", title_, options.program});
  } else {
    // The +0+0 offset puts the window at the top left corner, where RunTypist moves the pointer.
    argv.insert(argv.end(),
                {"-T", title_, "-geometry", Number(columns_) + "x" + Number(rows_) + "+0+0", "-b",
                 "0", "+sb", "-fa", std::string(kFont), "-fs", Number(options.fontSize)});
    if (options.kind == XTerminalKind::XtermVt340) argv.insert(argv.end(), {"-ti", "vt340"});
    // xterm takes everything after -e as the command line, so its own options must come before it
    // and the program's arguments after.
    argv.insert(argv.end(), {"-e", options.program});
  }
  argv.insert(argv.end(), options.arguments.begin(), options.arguments.end());
  // The fresh home directory keeps a user's settings files from changing how the terminal looks.
  std::vector<std::string> environment{"DISPLAY=" + display_, "HOME=" + home_.Path().string(),
                                       "PATH=/usr/bin:/bin", "LIBGL_ALWAYS_SOFTWARE=1",
                                       "XDG_RUNTIME_DIR=" + home_.Path().string()};
  environment.insert(environment.end(), options.environment.begin(), options.environment.end());
  terminal_ = Spawn(argv, environment, options.workingDirectory);
  // Catches only a failed launch; a terminal that exits soon afterwards shows up in the
  // constructor as a missing window.
  if (terminal_ < 0) {
    problem_ = terminal + " did not start";
    return false;
  }
  return true;
}

std::optional<RgbImage> XTerminal::Screenshot() const {
  if (display_.empty()) return std::nullopt;
  const testing::CommandResult dump = testing::RunCommand(
      {"xwd", "-display", display_, "-name", title_, "-silent", "-nobdrs"}, 10s);
  // xwd fails while no window has the title, so WaitFor simply tries again.
  if (dump.exitCode != 0) return std::nullopt;
  return DecodeXwd(dump.output);
}

bool XTerminal::TypeKeys(const std::vector<std::string>& keys) const {
  std::vector<std::string> arguments{"key", "--delay", "20"};
  arguments.insert(arguments.end(), keys.begin(), keys.end());
  return RunTypist(arguments);
}

// In X, button 4 is wheel up and button 5 wheel down: -3 clicks button 4 three times.
bool XTerminal::TurnWheel(int clicks) const {
  return RunTypist(
      {"click", "--repeat", Number(std::abs(clicks)), "--delay", "50", clicks > 0 ? "5" : "4"});
}

bool XTerminal::ResizeWindow(int width, int height) const {
  // xdotool chains its commands, so windowsize acts on the window that search found. The anchors
  // demand the whole title.
  return RunTypist(
      {"search", "--name", "^" + title_ + "$", "windowsize", Number(width), Number(height)});
}

bool XTerminal::RunTypist(const std::vector<std::string>& arguments) const {
  const std::string typist = FindProgram("xdotool");
  if (typist.empty() || display_.empty()) return false;
  // Without a window manager the focus follows the pointer.
  std::vector<std::string> argv{typist, "mousemove", "1", "1"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  const pid_t typing = Spawn(argv, {"DISPLAY=" + display_}, {});
  if (typing < 0) return false;
  int status = 0;
  // A signal may interrupt the wait; status is valid only once waitpid succeeds.
  while (waitpid(typing, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::optional<RgbImage> XTerminal::WaitFor(const std::function<bool(const RgbImage&)>& condition,
                                           std::chrono::milliseconds limit) const {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // Takes at least one screenshot even with a limit of zero. The limit is checked between
  // attempts, so the last one may run past it.
  do {
    if (const auto image = Screenshot(); image && condition(*image)) return image;
    std::this_thread::sleep_for(kScreenshotPause);
  } while (std::chrono::steady_clock::now() < deadline);
  return std::nullopt;
}

Rgb XTerminal::CellColour(const RgbImage& image, int column, int row) const {
  // The cell size comes from the counts given at construction, so the image must show that many
  // columns and rows. An 800 pixel wide image with 80 columns has cells 10 wide, and column 3
  // covers x 20 to 29.
  const int cellWidth = image.width / columns_;
  const int cellHeight = image.height / rows_;
  std::map<std::uint32_t, int> counts;
  for (int y = (row - 1) * cellHeight; y < row * cellHeight && y < image.height; ++y) {
    for (int x = (column - 1) * cellWidth; x < column * cellWidth && x < image.width; ++x) {
      const Rgb rgb = image.At(x, y);
      ++counts[std::uint32_t{rgb.red} << 16 | std::uint32_t{rgb.green} << 8 | rgb.blue];
    }
  }
  std::uint32_t most = 0;
  int mostCount = -1;
  for (const auto& [colour, count] : counts) {
    // The map runs in ascending order and only a higher count wins, so a tie goes to the smaller
    // packed value. A cell wholly beyond the image's right or bottom edge has no counts and gives
    // black.
    if (count > mostCount) most = colour, mostCount = count;
  }
  return Rgb{static_cast<std::uint8_t>(most >> 16), static_cast<std::uint8_t>(most >> 8),
             static_cast<std::uint8_t>(most)};
}

}  // namespace gk::test
