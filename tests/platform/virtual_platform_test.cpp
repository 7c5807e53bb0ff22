/*
 * Tests the simulated machine that other tests run programs on. A test scripts keys, pauses and
 * checks or sets fields of the VirtualPlatform, acts through the Platform it hands out, then reads
 * what the fake devices recorded. Time is virtual: it moves through delays, retraces and waits for
 * paused keys, so expected times are exact. Where a program would hang, the platform records a
 * test failure and throws ScriptExhausted, and the tests catch both.
 */
#include "platform/virtual/virtual_platform.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <png.h>

#include <fstream>
#include <vector>

namespace gk {
namespace {

TEST(VirtualPlatform, WaitingForAKeyBeyondTheScriptFailsAtOnce) {
  VirtualPlatform vp;
  vp.PushText("a");
  EXPECT_EQ(vp.platform().keyboard.ReadKey(), 'a');
  // The inner macro catches the exception; the outer one takes the recorded failure, so that it
  // counts as expected here and does not fail this test.
  EXPECT_NONFATAL_FAILURE(EXPECT_THROW(vp.platform().keyboard.ReadKey(), ScriptExhausted),
                          "the script holds no more keys");
}

TEST(VirtualPlatform, ExitEndsTheProgramWithItsCode) {
  VirtualPlatform vp;
  // Exit ends only the function given to Run, which returns the code. A function that simply
  // returns gives nullopt, so this differs from an exit with code 0.
  EXPECT_EQ(vp.Run([](Platform& p) { p.process.Exit(7); }), 7);
  EXPECT_EQ(vp.Run([](Platform&) {}), std::nullopt);
}

TEST(VirtualPlatform, RuntimeErrorReportsAndEndsWithTheErrorNumber) {
  VirtualPlatform vp;
  EXPECT_EQ(vp.Run([](Platform& p) { RuntimeError(p, 101); }), 101);
  EXPECT_EQ(vp.Text(1, 1, 17), "Runtime error 101");
}

TEST(VirtualPlatform, ChecksRunWhenTheProgramReachesThem) {
  VirtualPlatform vp;
  int seen = 0;
  vp.PushKey('x');
  // The check is queued between the two keys, so it runs when the program asks for the second.
  // After x is read and written, seen is still 0; reading y first runs the check, which finds the
  // x on the screen.
  vp.PushCheck([&] { seen = vp.Char(1, 1); });
  vp.PushKey('y');
  Keyboard& keyboard = vp.platform().keyboard;
  vp.platform().console.WriteChar(keyboard.ReadKey());
  EXPECT_EQ(seen, 0);
  EXPECT_EQ(keyboard.ReadKey(), 'y');
  EXPECT_EQ(seen, 'x');
}

TEST(VirtualPlatform, PausedKeysArriveLaterAndEndADelayEarly) {
  VirtualPlatform vp;
  vp.PushPause(500);
  vp.PushKey('k');
  Platform& p = vp.platform();
  EXPECT_FALSE(p.keyboard.KeyPressed());
  // The delay asks for 2200 ms, but the key due at 500 cuts it short. With no key left to arrive,
  // the second delay runs in full: 500 + 2200 = 2700.
  p.clock.Delay(2200);
  EXPECT_EQ(vp.clock.Now(), 500u) << "the key arrived within the delay";
  EXPECT_TRUE(p.keyboard.KeyPressed());
  EXPECT_EQ(p.keyboard.ReadKey(), 'k');
  p.clock.Delay(2200);
  EXPECT_EQ(vp.clock.Now(), 2700u);
}

TEST(VirtualPlatform, ReadingAPausedKeyWaitsForIt) {
  VirtualPlatform vp;
  // An extended key is read as two codes, a 0 and then its scan code. Both are there at once; the
  // Enter behind the pause moves the clock to 300.
  vp.PushExtended(0x48);
  vp.PushPause(300);
  vp.PushKey(13);
  Keyboard& keyboard = vp.platform().keyboard;
  EXPECT_EQ(keyboard.ReadKey(), 0);
  EXPECT_EQ(keyboard.ReadKey(), 0x48);
  EXPECT_EQ(keyboard.ReadKey(), 13);
  EXPECT_EQ(vp.clock.Now(), 300u);
}

TEST(VirtualPlatform, PollingPastTheTimeLimitFails) {
  VirtualPlatform vp;
  // Each turn of the loop lets 1 ms pass, so the limit ends a wait for a key that was never
  // scripted.
  vp.clock.SetTimeLimit(1000);
  Platform& p = vp.platform();
  EXPECT_NONFATAL_FAILURE(EXPECT_THROW(
                              {
                                while (!p.keyboard.KeyPressed()) p.clock.Delay(1);
                              },
                              ScriptExhausted),
                          "limit of 1000 ms");
}

// No limit is set here: a loop that outlives its script must end by itself.
TEST(VirtualPlatform, APollLoopAfterTheScriptRanOutEndsAtTheDefaultLimit) {
  VirtualPlatform vp;
  Platform& p = vp.platform();
  EXPECT_NONFATAL_FAILURE(EXPECT_THROW(
                              {
                                while (!p.keyboard.KeyPressed()) p.clock.Delay(10);
                              },
                              ScriptExhausted),
                          "past the test's limit");
}

TEST(VirtualPlatform, RetraceKeepsOnlyTheLatestFrames) {
  VirtualPlatform vp;
  // Five waits with room for three drop the first two frames, so the front is the third, while the
  // waits counter still reports all five.
  vp.retrace.frameCapacity = 3;
  for (int i = 0; i < 5; ++i) vp.platform().retrace.WaitVerticalRetrace();
  EXPECT_EQ(vp.retrace.waits, 5u);
  ASSERT_EQ(vp.retrace.frames.size(), 3u);
  EXPECT_EQ(vp.retrace.frames.back().time, vp.clock.Now());
  EXPECT_EQ(vp.retrace.frames.front().time, 43u) << "the third frame";
}

TEST(VirtualPlatform, PollingWithoutTimePassingFailsAsABusyLoop) {
  VirtualPlatform vp;
  // Without a delay in the loop the clock stands still and a time limit would never be reached, so
  // the number of polls is limited instead.
  vp.keyboard.SetBusyPollLimit(1000);
  Platform& p = vp.platform();
  EXPECT_NONFATAL_FAILURE(EXPECT_THROW(
                              {
                                while (!p.keyboard.KeyPressed()) {
                                }
                              },
                              ScriptExhausted),
                          "busy loop");
}

TEST(VirtualPlatform, APlotOutsideThePictureFailsTheTest) {
  EXPECT_NONFATAL_FAILURE(
      {
        VirtualPlatform vp;
        vp.graphics.Enter();
        vp.graphics.Plot(640, 10);
      },
      "outside the 640x480 picture");
}

TEST(VirtualPlatform, FramebufferIsWrittenAsAPngInTheDacColours) {
  VirtualPlatform vp;
  vp.graphics.Enter();
  vp.graphics.SetColor(15);
  vp.graphics.Plot(0, 0);
  vp.graphics.SetColor(4);
  vp.graphics.Plot(639, 479);
  EXPECT_EQ(vp.display.framebuffer.plots, 2u);
  const std::filesystem::path file = vp.HostPath("frame.png");
  ASSERT_TRUE(vp.SavePng(file));

  // libpng's simplified reader needs a zeroed image with its version set. The format is chosen
  // between the two read calls, and the buffer size depends on it, so the order matters.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, file.c_str()));
  EXPECT_EQ(image.width, 640u);
  EXPECT_EQ(image.height, 480u);
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
  const auto pixel = [&](int x, int y) {
    // Three bytes per pixel, row by row: the corner (639, 479) starts at (479 * 640 + 639) * 3 =
    // 921597, the last three bytes of the buffer.
    const auto i = static_cast<std::size_t>((y * 640 + x) * 3);
    return std::vector<int>{pixels[i], pixels[i + 1], pixels[i + 2]};
  };
  EXPECT_EQ(pixel(0, 0), (std::vector<int>{255, 255, 255}));
  EXPECT_EQ(pixel(639, 479), (std::vector<int>{170, 0, 0}));
  EXPECT_EQ(pixel(1, 0), (std::vector<int>{0, 0, 0}));
}

TEST(VirtualPlatform, DriveCIsAFreshDirectoryRemovedAtTheEnd) {
  std::filesystem::path root;
  {
    VirtualPlatform vp;
    root = vp.DriveC();
    DosHandle handle = 0;
    ASSERT_EQ(vp.platform().files.Create("C:\\NOTES.TXT", 0, handle), kDosOk);
    std::uint32_t done = 0;
    ASSERT_EQ(vp.platform().files.Write(handle, "hello", 5, done), kDosOk);
    ASSERT_EQ(vp.platform().files.Close(handle), kDosOk);
    std::ifstream in(vp.HostPath("NOTES.TXT"));
    std::string content;
    in >> content;
    EXPECT_EQ(content, "hello");
    std::filesystem::create_directory(vp.HostPath("LOCKED"));
    // An ordinary user cannot list a directory without permissions, so this makes the removal at
    // the end of the block harder; the check after the block covers it.
    std::filesystem::permissions(vp.HostPath("LOCKED"), std::filesystem::perms::none);
  }
  EXPECT_FALSE(std::filesystem::exists(root));
}

TEST(VirtualPlatform, ExtraDrivesShowTheTestsOwnDirectories) {
  TemporaryDirectory maps;
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // platform looks for it.
  std::ofstream(maps.Path() / "ARENA.MAP") << "map";
  VirtualPlatform vp({VirtualDrive{'D', maps.Path()}});
  std::uint8_t attributes = 0;
  EXPECT_EQ(vp.platform().files.GetAttributes("D:\\ARENA.MAP", attributes), kDosOk);
  EXPECT_NE(vp.DriveC(), maps.Path());
}

TEST(VirtualPlatform, ExecuteIsRecordedAndPlayedByTheCallback) {
  VirtualPlatform vp;
  Platform& p = vp.platform();
  ASSERT_EQ(p.files.MakeDirectory("C:\\GAME"), kDosOk);
  ASSERT_EQ(p.files.ChangeDirectory("C:\\GAME"), kDosOk);
  // The callback plays the part of the started program; its output lands on the same screen, where
  // the last check finds it.
  vp.process.onExecute = [&](const VirtualProcess::ExecCall& call) {
    p.console.Write("ran " + call.program);
  };
  p.process.Execute("gk.exe", " -map e1l1.map");
  ASSERT_EQ(vp.process.execCalls.size(), 1u);
  EXPECT_EQ(vp.process.execCalls[0].program, "gk.exe");
  EXPECT_EQ(vp.process.execCalls[0].commandTail, " -map e1l1.map");
  EXPECT_EQ(vp.process.execCalls[0].currentDirectory, "C:\\GAME");
  EXPECT_EQ(vp.Text(1, 1, 10), "ran gk.exe");
}

TEST(VirtualPlatform, SpeakerRecordsTonesInVirtualTime) {
  VirtualPlatform vp;
  Platform& p = vp.platform();
  p.speaker.Sound(440);
  p.clock.Delay(30);
  p.speaker.Sound(880);  // a new tone ends the one before
  p.clock.Delay(5);
  p.speaker.NoSound();
  using Tone = RecordingSpeaker::Tone;
  // Each tone is frequency, start and duration: 440 runs from 0 until the new tone at 30, and 880
  // from there until NoSound 5 ms later.
  EXPECT_EQ(vp.speaker.tones, (std::vector<Tone>{{440, 0, 30}, {880, 30, 5}}));
}

TEST(VirtualPlatform, VesaBiosAnswersFromItsTable) {
  VirtualPlatform vp;
  vp.vesa.modes = SmallVesaModeTable();
  vp.vesa.failingModes = {0x103};
  VesaBuffer buffer{};
  VesaBios& bios = vp.platform().vesa;
  // Function 0x4F00 asks for the controller's information and 0x4F01 for one mode's; 0x004F is the
  // VESA answer for a supported call that succeeded.
  ASSERT_EQ(bios.Call(0x4F00, 0, buffer), 0x004F);
  EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 4), "VESA");
  EXPECT_EQ(buffer[5], 2);
  // Words are stored low byte first: the bytes 0x80 and 0x02 give 0x0280, which is 640.
  const auto word = [&](int offset) { return buffer[offset] | buffer[offset + 1] << 8; };
  std::string oem;
  // The buffer holds far pointers, offset before segment. The name's is at 6 and 8, the mode
  // list's at 14 and 16, and ReadByte takes the segment first.
  for (std::uint16_t i = 0; bios.ReadByte(word(8), word(6) + i) != 0; ++i) {
    oem.push_back(static_cast<char>(bios.ReadByte(word(8), word(6) + i)));
  }
  EXPECT_EQ(oem, vp.vesa.oemName);
  std::vector<int> listed;
  // Two bytes per mode number, until the end mark 0xFFFF.
  for (std::uint16_t i = 0;; i += 2) {
    const int mode =
        bios.ReadByte(word(16), word(14) + i) | bios.ReadByte(word(16), word(14) + i + 1) << 8;
    if (mode == 0xFFFF) break;
    listed.push_back(mode);
  }
  ASSERT_EQ(listed.size(), vp.vesa.modes.size());

  ASSERT_EQ(bios.Call(0x4F01, 0x101, buffer), 0x004F);
  // Bytes 18 and 20 hold the width and height, byte 25 the bits per pixel.
  EXPECT_EQ(word(18), 640);
  EXPECT_EQ(word(20), 480);
  EXPECT_EQ(buffer[25], 8);
  EXPECT_NE(bios.Call(0x4F01, 0x103, buffer), 0x004F);
  EXPECT_EQ(word(18), 640) << "a failing call leaves the buffer as it was";

  vp.vesa.present = false;
  EXPECT_NE(bios.Call(0x4F00, 0, buffer), 0x004F);
}

TEST(VirtualPlatform, VesaBiosKeepsALongOemTextOutOfTheModeList) {
  VirtualPlatform vp;
  vp.vesa.oemName = std::string(1000, 'X');
  vp.vesa.modes = {{0x120, 0, 0, 8, 0x1B, 64}};  // no size at all
  VesaBuffer buffer{};
  VesaBios& bios = vp.platform().vesa;
  ASSERT_EQ(bios.Call(0x4F00, 0, buffer), 0x004F);
  const auto word = [&](int offset) { return buffer[offset] | buffer[offset + 1] << 8; };
  std::string oem;
  // The bound of 2000 ends the loop even if no terminating zero is found.
  for (std::uint16_t i = 0; i < 2000 && bios.ReadByte(word(8), word(6) + i) != 0; ++i) {
    oem.push_back(static_cast<char>(bios.ReadByte(word(8), word(6) + i)));
  }
  EXPECT_FALSE(oem.empty());
  EXPECT_LT(oem.size(), 1000u) << "the text is cut";
  EXPECT_EQ(oem.find_first_not_of('X'), std::string::npos);
  const auto listed = [&](int i) {
    return bios.ReadByte(word(16), word(14) + 2 * i) | bios.ReadByte(word(16), word(14) + 2 * i + 1)
                                                           << 8;
  };
  // The list must still hold the one mode and its end mark, which shows that the long name did not
  // overwrite it.
  EXPECT_EQ(listed(0), 0x120);
  EXPECT_EQ(listed(1), 0xFFFF);

  // Filled with a non-zero pattern, so the zeros expected below must have been written by the
  // call.
  buffer.fill(0x5A);
  ASSERT_EQ(bios.Call(0x4F01, 0x120, buffer), 0x004F);
  EXPECT_EQ(word(18), 0);
  EXPECT_EQ(buffer[29], 0) << "no image pages";
}

TEST(VirtualPlatform, IpxListenCompletesWhenThePeersPacketArrives) {
  VirtualPlatform vp;
  Platform& p = vp.platform();
  const VirtualIpxDriver::Node peer{10, 0, 0, 1, 0x12, 0x34};
  vp.ipx.onSend = [&](VirtualIpxDriver& driver, const VirtualIpxDriver::RecordedRequest& sent) {
    // The reply is due 40 ms after the send and carries 8 bytes, two more than the listening
    // buffer takes.
    driver.QueuePacket({sent.time + 40, peer, {1, 2, 3, 4, 5, 6, 7, 8}});
  };
  std::array<std::uint8_t, 4> out{9, 9, 9, 9};
  IpxEcb send;
  send.fragmentAddress = out.data();
  send.fragmentSize = out.size();
  p.ipx.Request(ipx::kSendPacket, 0x5555, send);
  EXPECT_EQ(send.inUse, 0);

  std::array<std::uint8_t, 6> in{};
  IpxEcb listen;
  listen.fragmentAddress = in.data();
  listen.fragmentSize = in.size();
  p.ipx.Request(ipx::kListenForPacket, 0x5555, listen);
  int polls = 0;
  // The send and the listen both happen at time 0, so polling once per millisecond ends after 40
  // turns. The bound keeps a lost packet from looping forever.
  while (listen.inUse != 0 && polls < 1000) {
    p.clock.Delay(1);
    ++polls;
  }
  EXPECT_EQ(vp.clock.Now(), 40u);
  EXPECT_EQ(listen.completionCode, 0);
  EXPECT_EQ(in, (std::array<std::uint8_t, 6>{1, 2, 3, 4, 5, 6})) << "cut to the buffer";
  EXPECT_EQ(listen.immediateAddress, peer);
  ASSERT_EQ(vp.ipx.requests.size(), 2u);
  EXPECT_EQ(vp.ipx.requests[0].data, (std::vector<std::uint8_t>{9, 9, 9, 9}));

  // The same control block is used again, now with no packet queued. It stays in use until the
  // cancel, which frees it and leaves completion code 0xFC.
  p.ipx.Request(ipx::kListenForPacket, 0x5555, listen);
  p.clock.Delay(2200);
  EXPECT_EQ(listen.inUse, 0xFF) << "nothing more was sent";
  p.ipx.Request(ipx::kCancelEvent, 0x5555, listen);
  EXPECT_EQ(listen.inUse, 0);
  EXPECT_EQ(listen.completionCode, 0xFC);
}

TEST(VirtualPlatform, PatternFontIsDeterministicAndCanBeMissing) {
  VirtualPlatform vp;
  const Font8x8& font = vp.video.Font8x8Shapes();
  // A glyph takes 8 bytes, one per row, so row 3 of character 65 is at 65 * 8 + 3 = 523. Row 0 of
  // this pattern holds the character's own code.
  EXPECT_EQ(font[65 * 8], 65);
  EXPECT_EQ(font[65 * 8 + 3], PatternFontRom::Row(65, 3));
  EXPECT_NE(PatternFontRom::Row(65, 3), PatternFontRom::Row(66, 3));

  VirtualPlatform without;
  without.font.available = false;
  std::string problem;
  EXPECT_FALSE(without.video.FontAvailable(problem));
  EXPECT_EQ(problem, without.font.problemText);
}

TEST(VirtualPlatform, ScreenDumpShowsFramesReadably) {
  VirtualPlatform vp;
  Console& console = vp.platform().console;
  console.Write("\xDA\xC4\xBF");
  console.GotoXY(1, 2);
  console.Write("\xB3\x01\xB3");
  const std::string dump = vp.Dump();
  // Box-drawing codes become plain +, - and |, and code 1 a middle dot, written in UTF-8 as C2 B7.
  // The first bar after the row number is the dump's own margin.
  EXPECT_NE(dump.find(" 1|+-+\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find(" 2||\xC2\xB7|\n"), std::string::npos) << dump;
}

}  // namespace
}  // namespace gk
