/*
 * Drives a libvterm terminal model from raw bytes and reads back what its screen would show. Feed
 * drops APC strings and hands the rest to libvterm, which calls back into ApplyPaletteOsc for OSC
 * strings it does not handle itself and into TrackCursorVisible for property changes. Cell,
 * RowText and the cursor getters then read the model, turning libvterm's 0-based positions into
 * 1-based ones. ControlFaults and PrintedText bypass the model: both run Scan over the bytes and
 * keep one of its two streams, faults or characters.
 */
#include "tests/support/vt_screen.h"

#include <vterm.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <functional>
#include <stdexcept>

namespace gk::test {
namespace {

// Applies OSC 4;n;rgb:rr/gg/bb[;n;rgb:...] and OSC 104 to the palette.
int ApplyPaletteOsc(const char* command, std::size_t length, void* user) {
  VTermState* state = vterm_obtain_state(static_cast<VTerm*>(user));
  const std::string_view text(command, length);
  if (text == "104") {
    // The defaults come from a throwaway terminal whose palette nothing has changed. Only entries
    // 0 to 15 are copied back, and an OSC 104 with an index list does not match and is returned as
    // unhandled.
    VTerm* fresh = vterm_new(1, 1);
    for (int index = 0; index < 16; ++index) {
      VTermColor colour;
      vterm_state_get_palette_color(vterm_obtain_state(fresh), index, &colour);
      vterm_state_set_palette_color(state, index, &colour);
    }
    vterm_free(fresh);
    return 1;
  }
  if (!text.starts_with("4;")) return 0;
  if (!SetPaletteColours(state, text.substr(2))) {
    throw std::runtime_error("malformed OSC 4: " + std::string(text));
  }
  return 1;
}

int TrackCursorVisible(VTermProp prop, VTermValue* value, void* user) {
  if (prop == VTERM_PROP_CURSORVISIBLE) *static_cast<bool*>(user) = value->boolean;
  return 1;
}

// The slots are positional: the fifth is the OSC handler, and its user pointer is the VTerm given
// in the constructor.
const VTermParserCallbacks kFallbacks{nullptr,         nullptr, nullptr, nullptr,
                                      ApplyPaletteOsc, nullptr, nullptr};
const VTermScreenCallbacks kScreenCallbacks{nullptr, nullptr, nullptr, TrackCursorVisible,
                                            nullptr, nullptr, nullptr, nullptr};

// Takes the colour by value because libvterm converts it in place; Cell still needs the original
// to tell default and indexed colours apart.
Rgb ToRgb(const VTermScreen* screen, VTermColor colour) {
  vterm_screen_convert_color_to_rgb(screen, &colour);
  return {colour.rgb.red, colour.rgb.green, colour.rgb.blue};
}

// Walks the bytes as a terminal parser would, reporting printed characters
// and everything that is not a CSI, an OSC, DCS or APC ended by ST, ESC >,
// or printable text.
void Scan(std::string_view bytes, const std::function<void(char32_t)>& printed,
          const std::function<void(std::string)>& fault) {
  std::size_t i = 0;
  // Reads past the end give 0, which lies outside every range tested below, so look-ahead needs no
  // bounds checks and a truncated sequence ends as a fault.
  const auto at = [&bytes](std::size_t k) {
    return k < bytes.size() ? static_cast<unsigned char>(bytes[k]) : 0u;
  };
  while (i < bytes.size()) {
    const unsigned byte = at(i);
    if (byte == 0x1B) {
      if (at(i + 1) == '[') {
        // Parameter bytes, then intermediate bytes, then one final byte: in ESC [ ? 2 5 l the
        // first loop passes "?25" and the final byte is "l".
        std::size_t k = i + 2;
        while (at(k) >= 0x30 && at(k) <= 0x3F) ++k;
        while (at(k) >= 0x20 && at(k) <= 0x2F) ++k;
        if (at(k) < 0x40 || at(k) > 0x7E) fault("bad CSI at " + std::to_string(i));
        i = k + 1;
      } else if (at(i + 1) == ']' || at(i + 1) == 'P' || at(i + 1) == '_') {
        // OSC, DCS (sixel) or APC (kitty graphics): printable text up to ST.
        std::size_t k = i + 2;
        while (k < bytes.size() && at(k) >= 0x20 && at(k) <= 0x7E) ++k;
        // A string closed by BEL is a fault too, since BEL stops the loop above and is not ESC.
        if (at(k) != 0x1B || at(k + 1) != '\\')
          fault("string not ended by ST at " + std::to_string(i));
        i = k + 2;
      } else if (at(i + 1) == '>') {
        i += 2;  // DECKPNM, the keypad's numeric mode
      } else {
        fault("escape ESC " + std::to_string(at(i + 1)) + " at " + std::to_string(i));
        i += 2;
      }
      continue;
    }
    // Line feed, carriage return and tab count as faults as well.
    if (byte < 0x20 || byte == 0x7F) {
      fault("control byte " + std::to_string(byte) + " at " + std::to_string(i));
      ++i;
      continue;
    }
    if (byte < 0x80) {
      printed(byte);
      ++i;
      continue;
    }
    // The lead byte gives the length; a continuation byte (0x80 to 0xBF) in this place gives 0 and
    // is skipped alone, so scanning resumes at the next byte.
    const int length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 0;
    if (length == 0 || i + static_cast<std::size_t>(length) > bytes.size()) {
      fault("bad UTF-8 at " + std::to_string(i));
      ++i;
      continue;
    }
    // The shift leaves the lead byte's payload bits: for C3 A9 the mask is 0x1F, and 3 << 6 | 0x29
    // makes U+00E9.
    char32_t character = byte & (0x7F >> length);
    for (int k = 1; k < length; ++k) character = character << 6 | (at(i + k) & 0x3F);
    if (character >= 0x80 && character <= 0x9F) fault("C1 control at " + std::to_string(i));
    printed(character);
    i += static_cast<std::size_t>(length);
  }
}

}  // namespace

// Entries are applied one by one, so those before a malformed entry stay in effect when this
// returns false.
bool SetPaletteColours(VTermState* state, std::string_view entries) {
  while (!entries.empty()) {
    unsigned index = 0;
    unsigned red = 0, green = 0, blue = 0;
    char tail[2] = {};
    // An entry runs to its second semicolon, or to the end. With no semicolon at all, npos + 1
    // wraps to 0, the whole text is taken and sscanf rejects it.
    const std::string entry(entries.substr(0, entries.find(';', entries.find(';') + 1)));
    // The tail field catches leftovers: "1;rgb:00/00/aaff" converts five fields instead of four
    // and is refused.
    if (std::sscanf(entry.c_str(), "%u;rgb:%2x/%2x/%2x%1s", &index, &red, &green, &blue, tail) !=
            4 ||
        index > 255) {
      return false;
    }
    VTermColor colour;
    vterm_color_rgb(&colour, static_cast<uint8_t>(red), static_cast<uint8_t>(green),
                    static_cast<uint8_t>(blue));
    vterm_state_set_palette_color(state, static_cast<int>(index), &colour);
    // The last entry has no semicolon after it, so the step is capped at what is left.
    entries.remove_prefix(std::min(entries.size(), entry.size() + 1));
  }
  return true;
}

VtScreen::VtScreen(int columns, int rows) : vt_(vterm_new(rows, columns)) {
  vterm_set_utf8(vt_, 1);
  screen_ = vterm_obtain_screen(vt_);
  // Callbacks are set before the reset so that property changes it makes reach cursorVisible_.
  // libvterm keeps that member's address, so the object must stay where it is.
  vterm_screen_set_callbacks(screen_, &kScreenCallbacks, &cursorVisible_);
  vterm_screen_set_unrecognised_fallbacks(screen_, &kFallbacks, vt_);
  vterm_screen_reset(screen_, 1);
}

VtScreen::~VtScreen() {
  // The screen belongs to vt_ and is freed with it.
  vterm_free(vt_);
}

void VtScreen::Feed(std::string_view bytes) {
  // This libvterm prints the text of an APC; terminals ignore the APCs they
  // do not know, so it is left out here.
  std::string kept;
  // An APC has to arrive whole within one call, as nothing is remembered between calls; without
  // its ST, the rest of these bytes is dropped.
  for (std::size_t start = bytes.find("\x1b_"); start != std::string_view::npos;
       start = bytes.find("\x1b_")) {
    kept.append(bytes.substr(0, start));
    const std::size_t end = bytes.find("\x1b\\", start);
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 2);
  }
  kept.append(bytes);
  vterm_input_write(vt_, kept.data(), kept.size());
  vterm_screen_flush_damage(screen_);
}

VtCell VtScreen::Cell(int column, int row) const {
  int rows = 0, columns = 0;
  vterm_get_size(vt_, &rows, &columns);
  if (column < 1 || column > columns || row < 1 || row > rows) {
    throw std::out_of_range("no cell " + std::to_string(column) + "," + std::to_string(row));
  }
  VTermScreenCell cell;
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  VtCell result;
  // Only the cell's first code point is kept; combining marks are left out.
  result.glyph = cell.chars[0];
  result.foreground = ToRgb(screen_, cell.fg);
  result.background = ToRgb(screen_, cell.bg);
  result.defaultForeground = VTERM_COLOR_IS_DEFAULT_FG(&cell.fg);
  result.defaultBackground = VTERM_COLOR_IS_DEFAULT_BG(&cell.bg);
  result.foregroundIndex = VTERM_COLOR_IS_INDEXED(&cell.fg) ? cell.fg.indexed.idx : -1;
  result.backgroundIndex = VTERM_COLOR_IS_INDEXED(&cell.bg) ? cell.bg.indexed.idx : -1;
  result.blink = cell.attrs.blink;
  return result;
}

// Holds one character per column, so index n is column n + 1. A row outside the screen throws from
// Cell.
std::u32string VtScreen::RowText(int row) const {
  int rows = 0, columns = 0;
  vterm_get_size(vt_, &rows, &columns);
  std::u32string text;
  for (int column = 1; column <= columns; ++column) {
    const char32_t glyph = Cell(column, row).glyph;
    text.push_back(glyph == 0 ? U' ' : glyph);
  }
  return text;
}

int VtScreen::CursorColumn() const {
  VTermPos position;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &position);
  return position.col + 1;
}

int VtScreen::CursorRow() const {
  VTermPos position;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &position);
  return position.row + 1;
}

std::vector<std::string> ControlFaults(std::string_view bytes) {
  std::vector<std::string> faults;
  Scan(
      bytes, [](char32_t) {}, [&faults](std::string fault) { faults.push_back(fault); });
  return faults;
}

// Cursor movements are dropped with the other escapes, so text from different rows runs together.
// A C1 character is still included, although ControlFaults reports it.
std::u32string PrintedText(std::string_view bytes) {
  std::u32string text;
  Scan(
      bytes, [&text](char32_t c) { text.push_back(c); }, [](std::string) {});
  return text;
}

}  // namespace gk::test
