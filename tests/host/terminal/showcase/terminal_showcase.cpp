// A small program on the host platform for the terminal tests and
// benchmarks: it draws with the text toolkit and shows what it reads.
//
//   terminal_showcase keys           echo the DOS key codes read; q ends
//   terminal_showcase glyphs         every character code 0-255 in colour
//   terminal_showcase tall           the 80x50 mode; arrows move, b back to 25
//   terminal_showcase runtime-error  last words, then "Runtime error 101"
//   terminal_showcase delay          a 5 s delay that a key may end early
//   terminal_showcase retrace        140 vertical retraces, timed
//   terminal_showcase socket         a 5 s delay that a datagram "done" ends
//   terminal_showcase run PROGRAM [TAIL]  x runs the DOS path PROGRAM below a
//                                    line, s on a cleared screen; r draws
//                                    the screen again
//   terminal_showcase fade [PASS]    fades in as the main screen does; with a
//                                    pass, it stops after that one of 31
//   terminal_showcase graphics       a picture in graphics mode; q ends
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/host/host_platform.h"
#include "textui/line_input.h"
#include "textui/screen.h"
#include "video/palette.h"

namespace {

using gk::Platform;

constexpr std::uint8_t kTitle = 0x1F;      // white on blue
constexpr std::uint8_t kFrame = 0x1E;      // yellow on blue
constexpr std::uint8_t kText = 0x07;       // light grey on black
constexpr std::uint8_t kHighlight = 0x4F;  // white on red

void DrawFrame(Platform& platform, std::string_view title) {
  platform.video.SetMode(gk::VideoMode::Text80x25);
  gk::WriteTitleBar(platform, 1, kTitle, title);
  gk::DrawDoubleFrame(platform, 2, 3, 79, 8, kFrame);
  gk::DrawSingleFrame(platform, 10, 4, 70, 7, kFrame);
  gk::WriteAt(platform, "Keys:", 3, 10, kHighlight);
}

void ShowKeys(Platform& platform) {
  DrawFrame(platform, "Key echo");
  platform.console.GotoXY(9, 10);
  platform.console.SetAttribute(kText);
  gk::ShowCursor(platform, true);
  for (;;) {
    const std::uint8_t code = platform.keyboard.ReadKey();
    if (code == 'q') platform.process.Exit(0);
    platform.console.Write(std::to_string(code) + " ");
  }
}

void ShowGlyphs(Platform& platform) {
  platform.video.SetMode(gk::VideoMode::Text80x25);
  gk::TextMemory& text = platform.display.text;
  for (int code = 0; code < 256; ++code) {
    const int column = 1 + (code % 32) * 2;
    const int row = 3 + code / 32;
    text.Character(column, row) = static_cast<std::uint8_t>(code);
    text.Attribute(column, row) = static_cast<std::uint8_t>((code & 0x7F) ^ 0x70);
  }
  gk::WriteAt(platform, "All 256 codes", 1, 1, kTitle);
  platform.keyboard.ReadKey();
  platform.process.Exit(0);
}

void ShowTall(Platform& platform) {
  platform.video.SetMode(gk::VideoMode::Text80x50);
  for (int row = 1; row <= 50; ++row) {
    gk::WriteAt(platform, "Row " + std::to_string(row), 1, row, row == 50 ? kTitle : kText);
  }
  platform.console.GotoXY(1, 1);
  gk::ShowCursor(platform, true);
  for (;;) {
    const std::uint8_t code = platform.keyboard.ReadKey();
    if (code == 'q') platform.process.Exit(0);
    if (code == 'b') {
      DrawFrame(platform, "Back to 25 rows");
      continue;
    }
    if (code != 0) continue;
    const std::uint8_t scan = platform.keyboard.ReadKey();
    const int row = platform.console.WhereY() + (scan == 0x50) - (scan == 0x48);
    platform.console.GotoXY(1, row);
  }
}

void ShowRuntimeError(Platform& platform) {
  platform.video.SetMode(gk::VideoMode::Text80x25);
  platform.console.Write("\n\n\r  Last words before the end");
  platform.console.WriteLine();
  gk::RuntimeError(platform, 101);
}

void ShowDelay(Platform& platform) {
  DrawFrame(platform, "Delay");
  gk::WriteAt(platform, "waiting", 3, 12, kText);
  const std::uint64_t start = platform.clock.Milliseconds();
  platform.clock.Delay(5000);
  const std::uint64_t waited = platform.clock.Milliseconds() - start;
  gk::WriteAt(platform, "waited " + std::to_string(waited) + " ms", 3, 13, kText);
  gk::FlushKeyboard(platform);
  platform.keyboard.ReadKey();
  platform.process.Exit(0);
}

void ShowRetrace(Platform& platform) {
  DrawFrame(platform, "Retrace");
  constexpr int kFrames = 140;
  const std::uint64_t start = platform.clock.Milliseconds();
  for (int frame = 0; frame < kFrames; ++frame) platform.retrace.WaitVerticalRetrace();
  const std::uint64_t took = platform.clock.Milliseconds() - start;
  gk::WriteAt(platform, std::to_string(kFrames) + " frames in " + std::to_string(took) + " ms", 3,
              13, kText);
  platform.keyboard.ReadKey();
  platform.process.Exit(0);
}

// A socket in the event loop, as the IPX driver's: the datagram "done"
// completes the pending request, anything else is only counted.
class DatagramSource : public gk::WaitSource {
 public:
  DatagramSource() : fd_(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
  }
  ~DatagramSource() override { close(fd_); }

  int Port() const {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
  }
  int Others() const { return others_; }

  int Fd() const override { return fd_; }
  bool Service() override {
    char bytes[64];
    const ssize_t n = recv(fd_, bytes, sizeof bytes, MSG_DONTWAIT);
    if (n <= 0) return false;
    if (std::string_view(bytes, static_cast<std::size_t>(n)) == "done") return true;
    ++others_;
    return false;
  }

 private:
  int fd_;
  int others_ = 0;
};

void ShowSocket(gk::HostPlatform& host) {
  Platform& platform = host.Services();
  DatagramSource source;
  host.Terminal().events.Watch(&source);
  DrawFrame(platform, "Socket");
  gk::WriteAt(platform, "port " + std::to_string(source.Port()), 3, 12, kText);
  const std::uint64_t start = platform.clock.Milliseconds();
  platform.clock.Delay(5000);
  const std::uint64_t waited = platform.clock.Milliseconds() - start;
  gk::WriteAt(
      platform,
      "waited " + std::to_string(waited) + " ms, " + std::to_string(source.Others()) + " others", 3,
      13, kText);
  platform.keyboard.ReadKey();
  host.Terminal().events.Watch(nullptr);
  platform.process.Exit(0);
}

void ShowRun(Platform& platform, std::string_view program, std::string_view tail) {
  const auto draw = [&platform] {
    DrawFrame(platform, "Run a program");
    gk::WriteAt(platform, "x runs it", 3, 12, kText);
  };
  draw();
  for (;;) {
    const std::uint8_t code = platform.keyboard.ReadKey();
    if (code == 'q') platform.process.Exit(0);
    if (code == 'r') draw();
    if (code != 'x' && code != 's') continue;
    platform.console.ClearScreen();
    if (code == 'x') {
      platform.console.Write("Before the program");
      platform.console.WriteLine();
    }
    platform.process.Execute(program, tail);
    platform.console.Write("[back]");
  }
}

// The main screen's fade-in: palette saved and blacked out, the screen
// drawn, then 30 steps up to the palette.
void ShowFade(Platform& platform, int stopAfterPass) {
  platform.video.SetMode(gk::VideoMode::Text80x25);
  gk::Palette saved{};
  gk::ReadPalette(platform, saved, 0, 255);
  gk::BlackOutPalette(platform, 0, 255);
  DrawFrame(platform, "Fade");
  int pass = 0;
  gk::FadeIn(platform, saved, 0, 255, 30, [&] {
    if (++pass != stopAfterPass) return;
    platform.keyboard.ReadKey();
    platform.process.Exit(0);
  });
  platform.keyboard.ReadKey();
  platform.process.Exit(0);
}

// A picture in every colour: a band of the 16 colours, a frame and a
// diagonal. q leaves graphics mode and shows how many other keys arrived;
// the next key ends.
void ShowGraphics(Platform& platform) {
  platform.graphics.Enter();
  platform.graphics.Clear();
  for (int colour = 0; colour < 16; ++colour) {
    platform.graphics.SetColor(static_cast<std::uint8_t>(colour));
    for (int y = 200; y < 280; ++y) {
      for (int x = colour * 40; x < colour * 40 + 40; ++x) platform.graphics.Plot(x, y);
    }
  }
  platform.graphics.SetColor(15);
  for (int x = 0; x < 640; ++x) platform.graphics.Plot(x, 0), platform.graphics.Plot(x, 479);
  for (int y = 0; y < 480; ++y) platform.graphics.Plot(0, y), platform.graphics.Plot(639, y);
  platform.graphics.SetColor(12);
  for (int i = 0; i < 480; ++i) platform.graphics.Plot(i * 4 / 3, i);
  int keys = 0;
  for (;;) {
    const std::uint8_t code = platform.keyboard.ReadKey();
    if (code == 'q') {
      platform.graphics.Leave();
      platform.console.Write("keys " + std::to_string(keys));
      platform.keyboard.ReadKey();
      platform.process.Exit(0);
    }
    ++keys;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "keys";
  try {
    gk::HostPlatform host(argc, argv);
    Platform& platform = host.Services();
    // Each mode ends the program through the platform.
    if (mode == "keys") ShowKeys(platform);
    if (mode == "glyphs") ShowGlyphs(platform);
    if (mode == "tall") ShowTall(platform);
    if (mode == "runtime-error") ShowRuntimeError(platform);
    if (mode == "delay") ShowDelay(platform);
    if (mode == "retrace") ShowRetrace(platform);
    if (mode == "socket") ShowSocket(host);
    if (mode == "run" && argc > 2) ShowRun(platform, argv[2], argc > 3 ? argv[3] : "");
    if (mode == "fade") ShowFade(platform, argc > 2 ? std::atoi(argv[2]) : 0);
    if (mode == "graphics") ShowGraphics(platform);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "terminal_showcase: %s\n", error.what());
    return 1;
  }
  std::fprintf(stderr, "terminal_showcase: unknown mode\n");
  return 2;
}
