// Every service the Mapper asks of its machine.
#pragma once

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/dos_files.h"
#include "platform/graphics.h"
#include "platform/ipx_driver.h"
#include "platform/keyboard.h"
#include "platform/process.h"
#include "platform/speaker.h"
#include "platform/trash.h"
#include "platform/vesa_bios.h"
#include "platform/video_bios.h"

namespace gk {

// Every service the Mapper asks of its machine. One is made at start-up,
// by the host or by a test, and handed to the system's entry point.
struct Platform {
  Display& display;
  Console& console;
  VideoBios& video;
  Graphics& graphics;
  DosFiles& files;
  Process& process;
  Keyboard& keyboard;
  Clock& clock;
  Retrace& retrace;
  Speaker& speaker;
  VesaBios& vesa;
  IpxDriver& ipx;
  Trash& trash;
};

// A fatal file error: writes "Runtime error N" and ends with exit code N.
[[noreturn]] void RuntimeError(Platform& platform, int code);

}  // namespace gk
