// The escape sequences the renderer sends: positions, colours, palette, modes.
#include "platform/host/terminal/screen_renderer_sequences.h"

#include <charconv>

namespace gk {
namespace {

// Builds terminal escape sequences by appending them to the caller's string; sending them is left
// to the caller. ColourValues turns the sixteen colours into values for one encoding, and
// AppendRenditionChange writes such values as SGR parameters, so both need the same encoding. The
// caller also keeps the current rendition, which must match the terminal's real state because only
// the differences are written. A run of palette entries opens with the one marked first and needs
// AppendPaletteEnd after its last.
void AppendNumber(std::string& out, std::uint32_t value) {
  char digits[12];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

void AppendHexByte(std::string& out, std::uint8_t value) {
  constexpr std::string_view kHex = "0123456789abcdef";
  out.push_back(kHex[value >> 4]);
  out.push_back(kHex[value & 15]);
}

// The SGR parameters of one colour; `background` selects 4x/10x/48.
void AppendColour(std::string& out, std::uint32_t value, bool background, ColourEncoding encoding) {
  // The two special values are dealt with before the switch: they lie above every 24-bit colour,
  // and the arithmetic below would turn them into meaningless parameters.
  if (value == kDefaultColourValue) {
    out.append(background ? "49" : "39");
    return;
  }
  if (value == kBlackColourValue) {
    out.append(background ? "48;5;16" : "38;5;16");
    return;
  }
  switch (encoding) {
    case ColourEncoding::Palette:
      // Values 0-7 count from 30 and 8-15 from 90, hence 82 + 8. Value 9 as a background gives 82
      // + 10 + 9 = 101.
      AppendNumber(out, (value < 8 ? 30 : 82) + (background ? 10 : 0) + value);
      return;
    case ColourEncoding::TrueColour:
      out.append(background ? "48;2;" : "38;2;");
      AppendNumber(out, value >> 16);
      out.push_back(';');
      AppendNumber(out, (value >> 8) & 0xFF);
      out.push_back(';');
      AppendNumber(out, value & 0xFF);
      return;
    case ColourEncoding::Colours256:
      out.append(background ? "48;5;" : "38;5;");
      AppendNumber(out, value);
      return;
  }
}

}  // namespace

TextColourValues ColourValues(ColourEncoding encoding, const std::array<Rgb, 16>& colours) {
  TextColourValues values{};
  for (std::size_t colour = 0; colour < 16; ++colour) {
    const Rgb rgb = colours[colour];
    switch (encoding) {
      case ColourEncoding::Palette:
        // This value depends on the colour's number alone, so a changed colour leaves it as it was
        // and has to reach the terminal through a palette entry.
        values[colour] = static_cast<std::uint32_t>(AnsiIndexOfTextColour(int(colour)));
        break;
      case ColourEncoding::TrueColour:
        values[colour] = std::uint32_t{rgb.red} << 16 | std::uint32_t{rgb.green} << 8 | rgb.blue;
        break;
      case ColourEncoding::Colours256:
        values[colour] = static_cast<std::uint32_t>(NearestXterm256(rgb));
        break;
    }
  }
  return values;
}

void AppendCursorPosition(std::string& out, int row, int column) {
  out.append("\x1b[");
  AppendNumber(out, static_cast<std::uint32_t>(row));
  out.push_back(';');
  AppendNumber(out, static_cast<std::uint32_t>(column));
  out.push_back('H');
}

void AppendCursorColumn(std::string& out, int column) {
  out.append("\x1b[");
  AppendNumber(out, static_cast<std::uint32_t>(column));
  out.push_back('G');
}

void AppendRenditionChange(std::string& out, GraphicRendition& current,
                           const GraphicRendition& wanted, ColourEncoding encoding) {
  // Going on with no difference would send an SGR without parameters, which terminals take as a
  // full reset.
  if (current == wanted) return;
  out.append("\x1b[");
  bool first = true;
  // Puts a semicolon before each parameter but the first: blink turned on together with the
  // default foreground gives 5;39.
  const auto separate = [&out, &first] {
    if (!first) out.push_back(';');
    first = false;
  };
  if (current.blink != wanted.blink) {
    separate();
    out.append(wanted.blink ? "5" : "25");
  }
  if (current.foreground != wanted.foreground) {
    separate();
    AppendColour(out, wanted.foreground, false, encoding);
  }
  if (current.background != wanted.background) {
    separate();
    AppendColour(out, wanted.background, true, encoding);
  }
  out.push_back('m');
  current = wanted;
}

void AppendPaletteEntry(std::string& out, int index, Rgb colour, bool first) {
  // Later entries continue the open OSC, so entries 0 and 1 read 4;0;rgb:..;1;rgb:.. with one
  // introducer.
  out.append(first ? "\x1b]4;" : ";");
  AppendNumber(out, static_cast<std::uint32_t>(index));
  out.append(";rgb:");
  AppendHexByte(out, colour.red);
  out.push_back('/');
  AppendHexByte(out, colour.green);
  out.push_back('/');
  AppendHexByte(out, colour.blue);
}

void AppendPaletteEnd(std::string& out) {
  out.append("\x1b\\");
}

}  // namespace gk
