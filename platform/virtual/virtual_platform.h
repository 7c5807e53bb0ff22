// The whole machine for a test, on the real display model and DOS namespace.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "platform/platform.h"
#include "platform/virtual/framebuffer_png.h"
#include "platform/virtual/pattern_font.h"
#include "platform/virtual/recording_speaker.h"
#include "platform/virtual/screen_text.h"
#include "platform/virtual/scripted_keyboard.h"
#include "platform/virtual/temporary_directory.h"
#include "platform/virtual/virtual_clock.h"
#include "platform/virtual/virtual_ipx_driver.h"
#include "platform/virtual/virtual_process.h"
#include "platform/virtual/virtual_vesa_card.h"

namespace gk {

// A drive of the DOS namespace and the host directory it shows.
struct VirtualDrive {
  char letter = 'C';
  std::filesystem::path hostDirectory;
};

// The whole machine for a test: the real display model, console, video BIOS
// and graphics, the real DOS namespace over a temporary directory as C:, and
// virtual keyboard, clock, retrace, speaker, process, VESA BIOS and IPX
// driver that record what the program does with them. A program that runs
// past the clock's time limit (ten virtual minutes unless the test sets
// another) fails the test; so, at the end, does any plot outside the picture.
class VirtualPlatform {
  // The drives come first: the process reads the current directory.
  struct Drives {
    explicit Drives(std::vector<VirtualDrive> drives);
    std::unique_ptr<TemporaryDirectory> temporary;
    std::filesystem::path driveC;
    std::unique_ptr<DosFiles> files;
    // The trash service over the same files, its home trash on a temporary
    // directory of its own.
    TemporaryDirectory trashHome;
    std::unique_ptr<Trash> trash;
  };
  Drives drives_;

 public:
  // C: is a fresh temporary directory, removed at the end.
  VirtualPlatform();
  // Drives the test provides: C: among them replaces the temporary one.
  explicit VirtualPlatform(std::vector<VirtualDrive> drives);
  ~VirtualPlatform();
  VirtualPlatform(const VirtualPlatform&) = delete;
  VirtualPlatform& operator=(const VirtualPlatform&) = delete;

  Platform& platform() { return platform_; }

  // The host directory of drive C:.
  const std::filesystem::path& DriveC() const { return drives_.driveC; }
  // A host path below C: for a DOS-style relative path ("GAME/GORVASH.CFG").
  std::filesystem::path HostPath(const std::string& relative) const;

  // Script steps (see ScriptedKeyboard).
  void PushKey(std::uint8_t code) { keyboard.PushKey(code); }
  void PushText(std::string_view text) { keyboard.PushText(text); }
  void PushExtended(std::uint8_t scanCode) { keyboard.PushExtended(scanCode); }
  void PushCheck(std::function<void()> check) { keyboard.PushCheck(std::move(check)); }
  void PushPause(std::uint32_t milliseconds) { keyboard.PushPause(milliseconds); }

  // Runs the program; the exit code when it ended through Exit, nothing
  // when it returned.
  std::optional<int> Run(const std::function<void(Platform&)>& program);

  // The screen, for checks and failure messages.
  std::string Row(int row) const { return RowText(display, row); }
  std::string Text(int column, int row, int count) const {
    return TextAt(display, column, row, count);
  }
  std::uint8_t Char(int column, int row) const { return CharAt(display, column, row); }
  std::uint8_t Attribute(int column, int row) const { return AttributeAt(display, column, row); }
  std::string Dump() const { return ScreenDump(display); }
  bool SavePng(const std::filesystem::path& file) const {
    return WriteFramebufferPng(display.framebuffer, display.dac, file);
  }

  // The services, open to the test.
  Display display;
  VirtualClock clock;
  RecordingSpeaker speaker{clock};
  Console console{display, speaker, clock};
  PatternFontRom font;
  VideoBios video{display, font};
  Graphics graphics{video, display};
  ScriptedKeyboard keyboard{clock};
  VirtualRetrace retrace{clock, display.dac};
  TableVesaBios vesa{VirtualVesaCard()};
  VirtualIpxDriver ipx{[this] { return clock.Now(); }};
  VirtualProcess process{*drives_.files};
  DosFiles& files() { return *drives_.files; }
  Trash& trash() { return *drives_.trash; }
  // The home trash: its files/ and info/ directories.
  std::filesystem::path TrashDirectory() const { return drives_.trashHome.Path() / "Trash"; }

 private:
  Platform platform_;
};

}  // namespace gk
