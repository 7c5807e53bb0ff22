// Real terminal emulators on a virtual X display, seen through screenshots.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/terminal/terminal_colours.h"
#include "platform/virtual/temporary_directory.h"

namespace gk::test {

using namespace std::chrono_literals;

// A picture as 8-bit red, green, blue, row by row from the top left.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;

  Rgb At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

// Decodes an X window dump (the format xwd writes: a big-endian header, the
// window name, the colour map, then the pixels in the header's byte order)
// of a true-colour window with 24 or 32 bits a pixel. None for anything else.
std::optional<RgbImage> DecodeXwd(std::string_view bytes);

enum class XTerminalKind {
  Xterm,       // Debian's xterm
  XtermVt340,  // xterm as a VT340, with sixel graphics
  Kitty,       // kitty, rendering with Mesa's software OpenGL
};

// An X server of its own (Xvfb on a free display) with one terminal window
// that runs a program at a known size in character cells. The window has no
// border or padding, so that cell (column, row) of the program's screen
// covers an exact block of the window's pixels. Everything it started ends
// with it. Where X or the terminal cannot start, Problem() says why and
// tests skip.
class XTerminal {
 public:
  struct Options {
    XTerminalKind kind = XTerminalKind::Xterm;
    int columns = 80;
    int rows = 25;
    std::string program;
    std::vector<std::string> arguments;
    // Where the program starts; empty: where the test runs.
    std::string workingDirectory;
    // Environment (NAME=value) besides DISPLAY, HOME and PATH.
    std::vector<std::string> environment;
    // The font's size in points.
    int fontSize = 10;
  };

  explicit XTerminal(const Options& options);
  ~XTerminal();
  XTerminal(const XTerminal&) = delete;
  XTerminal& operator=(const XTerminal&) = delete;

  // Empty when the window is up; otherwise why it is not.
  const std::string& Problem() const { return problem_; }

  // The terminal window as it looks now.
  std::optional<RgbImage> Screenshot() const;
  // Screenshots until one satisfies the condition (returned) or the time is
  // up (none).
  std::optional<RgbImage> WaitFor(const std::function<bool(const RgbImage&)>& condition,
                                  std::chrono::milliseconds limit = 10s) const;

  // Types keys into the window through the X server's test extension
  // (xdotool), with the pointer over the window so that it has the focus.
  // Key names are X key names: "u", "Down", "Tab", "Escape". False when
  // xdotool is missing or failed.
  bool TypeKeys(const std::vector<std::string>& keys) const;
  // Turns the mouse wheel over the window by `clicks`, down when positive.
  bool TurnWheel(int clicks) const;

  // Resizes the window to a size in pixels, as a user dragging its corner
  // would; the terminal takes the whole cells that fit. False when xdotool
  // is missing or failed.
  bool ResizeWindow(int width, int height) const;

  // The colour that covers most of a cell (1-based): its background where
  // the glyph is thin.
  Rgb CellColour(const RgbImage& image, int column, int row) const;
  int Columns() const { return columns_; }
  int Rows() const { return rows_; }

 private:
  bool StartServer();
  bool StartTerminal(const Options& options);
  // Runs xdotool with the pointer over the window, so that it has the focus.
  bool RunTypist(const std::vector<std::string>& arguments) const;

  int columns_;
  int rows_;
  std::string title_;
  std::string display_;
  pid_t server_ = -1;
  pid_t terminal_ = -1;
  TemporaryDirectory home_;
  std::string problem_;
};

}  // namespace gk::test
