// The Mapper's sixel encoder against libsixel's on the same pictures: map
// previews (bytes) and a dense wire-frame (bytes and time).
#include <benchmark/benchmark.h>
#include <png.h>
#include <sixel.h>
#include <spawn.h>
#include <sys/wait.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "bench/renderer/libsixel_encoder.h"
#include "bench/renderer/preview_pictures.h"
#include "bench/renderer/wire_frame.h"
#include "bench/table_line.h"
#include "platform/host/terminal/screen_renderer_scaled_picture.h"
#include "platform/host/terminal/screen_renderer_sixel.h"
#include "platform/host/terminal/terminal_colours.h"
#include "platform/virtual/temporary_directory.h"

// Compares two sixel encoders on identical palette-index pictures, in output size and, for the
// wire-frame, in time. Both benchmarks turn a display into sixteen colours and an unscaled
// picture, then pass them to EncodeBoth, which accepts the pair only if an external decoder gives
// the picture back from each. Figures are printed after that check, so a small but wrong encoding
// cannot count as a win. The environment declared here is handed to the decoder's process.
extern char** environ;

namespace gk {
namespace {

using bench::Bytes;
using bench::LibsixelEncoder;
using bench::Milliseconds;
using bench::PrintTableLine;

using Clock = std::chrono::steady_clock;

// A wire-frame of a few thousand walls.
constexpr int kRooms = 1000;

// Entry n is the colour of pixel value n. DecodesToPicture indexes this array directly with pixel
// values, so they must stay below 16.
std::array<Rgb, 16> Colours(const Dac& dac) {
  std::array<Rgb, 16> colours{};
  for (int colour = 0; colour < 16; ++colour) {
    colours[static_cast<std::size_t>(colour)] = TextColour(dac, colour);
  }
  return colours;
}

// Whether sixel2png decodes the sixel bytes to exactly the picture in its
// colours (within the rounding of sixel's percent colours).
bool DecodesToPicture(const std::string& sixel, const ScaledPicture& picture,
                      const std::array<Rgb, 16>& colours) {
  const TemporaryDirectory folder;
  const std::filesystem::path input = folder.Path() / "PICTURE.SIX";
  const std::filesystem::path output = folder.Path() / "PICTURE.PNG";
  // The temporary stream closes at the end of this statement, so the bytes are flushed to the file
  // before the decoder opens it.
  std::ofstream(input, std::ios::binary) << sixel;
  // Running the decoder under timeout bounds the waitpid below to about 30 seconds. An expired
  // limit or a missing sixel2png gives a non-zero exit status, which counts as not decoded.
  std::vector<std::string> arguments{"timeout",      "30", "sixel2png",    "-i",
                                     input.string(), "-o", output.string()};
  // These pointers lead into the strings of arguments, which must stay unchanged until the spawn.
  // The null pointer marks the end of the list.
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  if (posix_spawnp(&child, "timeout", nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  // This first step reads only the header. The format set after it makes libpng convert to three
  // bytes a pixel, and PNG_IMAGE_SIZE depends on that format: 640x480 needs 921,600 bytes.
  if (!png_image_begin_read_from_file(&image, output.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return false;
  // The loop below walks the expected picture's size, so a smaller decoded image would be read
  // past its end without this test.
  if (static_cast<int>(image.width) != picture.width ||
      static_cast<int>(image.height) != picture.height) {
    return false;
  }
  // One percent is 2.55 steps of 255, so rounding to the nearest percent moves a channel by less
  // than 2. A difference of 3 still passes.
  const auto close = [](int a, int b) { return std::abs(a - b) <= 3; };
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      // Rows follow each other without padding: in a picture 640 wide, the pixel at x 2, y 1
      // starts at (640 + 2) * 3 = 1926.
      const std::size_t at = (static_cast<std::size_t>(y) * picture.width + x) * 3;
      const Rgb want = colours[picture.At(x, y)];
      if (!close(rgb[at], want.red) || !close(rgb[at + 1], want.green) ||
          !close(rgb[at + 2], want.blue)) {
        return false;
      }
    }
  }
  return true;
}

// Copies the framebuffer's pixels one for one, so the picture owns its data and both encoders get
// the same indices.
ScaledPicture Unscaled(const Display& display) {
  return {Framebuffer::kWidth, Framebuffer::kHeight,
          std::vector<std::uint8_t>(display.framebuffer.pixels.begin(),
                                    display.framebuffer.pixels.end())};
}

struct Encodings {
  std::string ours;
  std::string theirs;
};

// The picture by both encoders, or nothing where either does not decode to
// the picture.
std::optional<Encodings> EncodeBoth(LibsixelEncoder& libsixel, const ScaledPicture& picture,
                                    const std::array<Rgb, 16>& colours) {
  // Encode takes a mutable vector, so it gets a copy and the picture stays intact for the decoding
  // checks.
  std::vector<unsigned char> pixels(picture.pixels.begin(), picture.pixels.end());
  // The reference that Encode returns is copied into the struct here, so later calls on the same
  // encoder do not change the result.
  Encodings encodings{SixelImage(picture, colours),
                      libsixel.Encode(pixels, picture.width, picture.height)};
  if (!DecodesToPicture(encodings.ours, picture, colours) ||
      !DecodesToPicture(encodings.theirs, picture, colours)) {
    return std::nullopt;
  }
  return encodings;
}

// The bytes of both encoders on the 640x480 preview of each map (libsixel
// for the smallest output), each checked to decode to the picture.
void SixelBytesOnPreviews(benchmark::State& state) {
  // The previews are drawn once, before the timed loop starts.
  const std::vector<bench::PreviewPicture> pictures = bench::PreviewPictures(GK_SHARED_MAPS);
  double worst = 0;
  for (auto _ : state) {
    for (const bench::PreviewPicture& preview : pictures) {
      const std::array<Rgb, 16> colours = Colours(preview.display.dac);
      const ScaledPicture picture = Unscaled(preview.display);
      // The palette is fixed at construction and comes from this preview's own DAC, so each
      // preview needs a new encoder.
      LibsixelEncoder libsixel(colours, SIXEL_ENCODEPOLICY_SIZE);
      if (!libsixel.Ready()) {
        state.SkipWithError("libsixel did not start");
        return;
      }
      const std::optional<Encodings> encodings = EncodeBoth(libsixel, picture, colours);
      if (!encodings) {
        state.SkipWithError(("an encoding does not decode to " + preview.name).c_str());
        return;
      }
      const std::string& ours = encodings->ours;
      const std::string& theirs = encodings->theirs;
      const double ratio = static_cast<double>(ours.size()) / static_cast<double>(theirs.size());
      // A ratio above 1 means the Mapper's output is the larger: 1200 bytes against 1000 give 1.2.
      // The counter keeps the highest ratio over the previews.
      worst = std::max(worst, ratio);
      PrintTableLine("sixel bytes, preview of " + preview.name, Bytes(ours.size()),
                     "libsixel, size policy", Bytes(theirs.size()), ratio);
    }
  }
  state.counters["pictures"] = static_cast<double>(pictures.size());
  state.counters["worst_bytes_ratio"] = worst;
}
// A single iteration prints one table line per preview; further passes would repeat the same
// lines.
BENCHMARK(SixelBytesOnPreviews)->Iterations(1)->Unit(benchmark::kMillisecond);

// Both encoders in turn on the unscaled 640x480 picture, each timed on its
// own: bytes and time of each and the Mapper's as a share of libsixel's.
// The argument is libsixel's encoding policy (its default, or the smallest
// output).
void SixelAgainstLibsixel(benchmark::State& state) {
  // 1000 rooms of four walls make the 4000 walls named in the table lines. WireFrame starts from a
  // fixed seed, so both policies are measured on the same picture.
  const Display display = bench::WireFrame(kRooms);
  const std::array<Rgb, 16> colours = Colours(display.dac);
  const ScaledPicture picture = Unscaled(display);
  const int policy = static_cast<int>(state.range(0));
  LibsixelEncoder libsixel(colours, policy);
  if (!libsixel.Ready()) {
    state.SkipWithError("libsixel did not start");
    return;
  }
  // The check runs before the loop, which keeps the decoder processes out of the measured times.
  // Its encodings are discarded.
  if (!EncodeBoth(libsixel, picture, colours)) {
    state.SkipWithError("an encoding does not decode to the picture (is sixel2png installed?)");
    return;
  }
  std::vector<unsigned char> pixels;
  Clock::duration oursTime{}, theirsTime{};
  std::size_t oursBytes = 0, theirsBytes = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    const std::string encoded = SixelImage(picture, colours);
    const Clock::time_point middle = Clock::now();
    // Refilling libsixel's input falls between middle and resumed, so neither encoder is charged
    // for it. The vector lives outside the loop and keeps its storage from one pass to the next.
    pixels.assign(picture.pixels.begin(), picture.pixels.end());
    const Clock::time_point resumed = Clock::now();
    const std::string& reference = libsixel.Encode(pixels, picture.width, picture.height);
    const Clock::time_point end = Clock::now();
    oursTime += middle - start;
    theirsTime += end - resumed;
    // The sizes are overwritten on each pass, so the counters report those of the last one.
    oursBytes = encoded.size();
    theirsBytes = reference.size();
    benchmark::DoNotOptimize(encoded.data());
    benchmark::DoNotOptimize(reference.data());
  }
  // Averages a summed time over the passes: 400 ms in 200 iterations give 2 ms. In the time ratio
  // the iteration count cancels out.
  const auto ms = [&state](Clock::duration time) {
    return std::chrono::duration<double, std::milli>(time).count() /
           static_cast<double>(state.iterations());
  };
  state.counters["mapper_ms"] = ms(oursTime);
  state.counters["libsixel_ms"] = ms(theirsTime);
  state.counters["time_ratio"] = ms(oursTime) / ms(theirsTime);
  state.counters["mapper_bytes"] = static_cast<double>(oursBytes);
  state.counters["libsixel_bytes"] = static_cast<double>(theirsBytes);
  state.counters["bytes_ratio"] = static_cast<double>(oursBytes) / static_cast<double>(theirsBytes);
  const std::string reference =
      policy == SIXEL_ENCODEPOLICY_SIZE ? "libsixel, size policy" : "libsixel, default policy";
  state.SetLabel(reference);
  PrintTableLine("sixel encoding time, wire-frame of 4000 walls", Milliseconds(ms(oursTime)),
                 reference, Milliseconds(ms(theirsTime)), ms(oursTime) / ms(theirsTime));
  PrintTableLine("sixel bytes, wire-frame of 4000 walls", Bytes(oursBytes), reference,
                 Bytes(theirsBytes),
                 static_cast<double>(oursBytes) / static_cast<double>(theirsBytes));
}
// The fixed count gives both policies the same number of passes.
BENCHMARK(SixelAgainstLibsixel)
    ->Arg(SIXEL_ENCODEPOLICY_AUTO)
    ->Arg(SIXEL_ENCODEPOLICY_SIZE)
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gk
