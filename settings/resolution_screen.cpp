// The resolution screen, its list of the game's modes, and the check of the
// configured one.
#include "settings/resolution_screen.h"

#include <array>
#include <cstdint>
#include <utility>

#include "platform/keyboard.h"
#include "settings/files/file_helpers.h"
#include "settings/key_value_file.h"
#include "settings/mapper_settings.h"
#include "settings/screen_message.h"
#include "textui/bounded_text.h"
#include "textui/line_input.h"
#include "textui/screen.h"
#include "video/vesa_modes.h"

namespace gk {

namespace {

constexpr std::size_t kMaxResolutions = 22;
constexpr std::uint8_t kBarColour = 0x6E;
constexpr std::uint8_t kFrameColour = 0x1F;
constexpr std::uint8_t kSelectedColour = 0x3F;
constexpr std::uint8_t kUpCode = 72;    // the Up arrow's scan code, and "H"
constexpr std::uint8_t kDownCode = 80;  // the Down arrow's scan code, and "P"

struct Resolution {
  Text<5> width;
  Text<5> height;
  Text<10> label;
};

// Entry 1 before sorting: the game's own 320x200 VGA mode.
const Resolution kNormalMode{"320", "200", "*320x200"};

struct ResolutionList {
  std::array<Resolution, kMaxResolutions> entries{};
  std::size_t count = 0;  // entry k is entries[k - 1]
};

// What GORVASH.CFG says. A missing width or height line (or an empty
// value) leaves the game in its default mode, so it counts as the normal
// mode: the player can still start, and the screen never loops on lines it
// cannot write.
struct ConfiguredResolution {
  std::string mode;
  std::string width;
  std::string height;
};

std::string GameConfigFile() {
  return MapperSettings.GameDirectory.Str() + "\\gorvash.cfg";
}

ConfiguredResolution ReadConfiguredResolution(Platform& platform) {
  const std::string file = GameConfigFile();
  ConfiguredResolution configured{ReadKeyValue(platform, file, "ScreenMode = "),
                                  ReadKeyValue(platform, file, "ScreenWidth = "),
                                  ReadKeyValue(platform, file, "ScreenHeight = ")};
  if (configured.width.empty() || configured.height.empty()) configured = {"2", "320", "200"};
  return configured;
}

// "800x600", "*320x200" in the normal mode; cut to 10 characters.
std::string CurrentResolutionText(const ConfiguredResolution& configured) {
  const std::string size = Text<10>(configured.width + "x" + configured.height).Str();
  return configured.mode == "2" ? Text<10>("*" + size).Str() : size;
}

ResolutionList BuildResolutionList() {
  ResolutionList list;
  list.entries[list.count++] = kNormalMode;
  for (std::size_t i = 0; i < VesaInfo.ModeCount && list.count < kMaxResolutions; ++i) {
    const VesaMode& mode = VesaInfo.Modes[i];
    if (mode.Colors != 256) continue;
    const std::string width = std::to_string(mode.Width);
    const std::string height = std::to_string(mode.Height);
    list.entries[list.count++] = {width, height, width + "x" + height};
  }
  return list;
}

bool IsOffered(const ResolutionList& list, const ConfiguredResolution& configured) {
  for (std::size_t i = 0; i < list.count; ++i) {
    if (list.entries[i].width == configured.width && list.entries[i].height == configured.height)
      return true;
  }
  return false;
}

std::uint32_t NumberOf(std::string_view digits) {
  std::uint32_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') break;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
  }
  return value;
}

// The exchange sort: ascending by width, then by height.
void SortResolutions(ResolutionList& list) {
  for (std::size_t i = 0; i + 1 < list.count; ++i) {
    for (std::size_t j = i + 1; j < list.count; ++j) {
      Resolution& a = list.entries[i];
      Resolution& b = list.entries[j];
      if (NumberOf(b.width) < NumberOf(a.width)) std::swap(a, b);
      if (a.width == b.width.View() && NumberOf(b.height) < NumberOf(a.height)) std::swap(a, b);
    }
  }
}

// ScreenMode 2 for the normal mode, wherever the sort put it; 1 for a VESA mode.
void WriteResolutionLines(Platform& platform, const Resolution& entry) {
  const bool normalMode = entry.label == kNormalMode.label.View();
  const std::string file = GameConfigFile();
  ReplaceKeyLine(platform, file, "ScreenMode =", normalMode ? "ScreenMode = 2" : "ScreenMode = 1");
  ReplaceKeyLine(platform, file, "ScreenWidth =", "ScreenWidth = " + entry.width.Str());
  ReplaceKeyLine(platform, file, "ScreenHeight =", "ScreenHeight = " + entry.height.Str());
}

std::string StatusText() {
  return std::string("Change <") + '\x18' + "," + '\x19' +
         ">          Confirm <Enter>          Cancel <Esc>";
}

std::string TitleText() {
  if (VesaInfo.ModeCount == 0) return "No VESA driver detected !";
  const std::string version =
      std::to_string(VesaInfo.VersionMajor) + "." + std::to_string(VesaInfo.VersionMinor);
  return VesaInfo.OemName.Str() + " (VESA " + Text<5>(version).Str() + ")";
}

void DrawResolutionScreen(Platform& platform, const std::string& current) {
  platform.console.ClearScreen();
  WriteTitleBar(platform, 25, kBarColour, StatusText());
  WriteTitleBar(platform, 1, kBarColour, TitleText());
  DrawDialogFrame(platform, 7, 11, 21, 14, kFrameColour);
  WritePadded(platform, "Resolution:", 9, 12, kFrameColour);
  WritePadded(platform, current, 14 - static_cast<int>(current.size()) / 2, 13, 0x1A);
  WritePadded(platform, "* = Normal Mode", 7, 16, 0x19);
}

std::size_t InitialSelection(const ResolutionList& list, const std::string& current) {
  for (std::size_t i = 0; i < list.count; ++i) {
    if (list.entries[i].label == current) return i + 1;
  }
  return 1;
}

// The list and its keys; true when the player confirmed `selected`.
bool ChooseFromList(Platform& platform, const ResolutionList& list, const std::string& current,
                    std::size_t& selected) {
  const int n = static_cast<int>(list.count);
  const int top = 12 - n / 2;
  DrawDialogFrame(platform, 33, top, 46, top + n + 1, kFrameColour);
  for (int k = 1; k <= n; ++k) {
    // Right-aligned in nine columns; a ten-character label fills ten.
    const std::string label = list.entries[k - 1].label.Str();
    const std::size_t blanks = label.size() < 9 ? 9 - label.size() : 0;
    WriteAt(platform, std::string(blanks, ' ') + label, 35, top + k, kFrameColour);
  }
  selected = InitialSelection(list, current);
  const auto rowOf = [top](std::size_t entry) { return top + static_cast<int>(entry); };
  SetCellAttributes(platform, 34, rowOf(selected), 12, kSelectedColour);
  for (;;) {
    const std::uint8_t code = platform.keyboard.ReadKey();
    SetCellAttributes(platform, 34, rowOf(selected), 12, kFrameColour);
    if (code == kUpCode && selected > 1) --selected;
    if (code == kDownCode && selected < list.count) ++selected;
    SetCellAttributes(platform, 34, rowOf(selected), 12, kSelectedColour);
    if (code == key::kEsc) return false;
    if (code == key::kEnter) return true;
  }
}

void SwitchToNormalMode(Platform& platform) {
  DrawDialogFrame(platform, 25, 11, 56, 14, kFrameColour);
  WritePadded(platform, "Vesa mode not supported !", 28, 12, kFrameColour);
  Pause(platform, kRefusalPauseMs);
  WritePadded(platform, "Switching to low resolution.", 27, 13, 0x4E);
  WriteResolutionLines(platform, kNormalMode);
  Pause(platform, kRefusalPauseMs);
  FlushKeyboard(platform);
}

}  // namespace

void SelectResolution(Platform& platform) {
  // The switch to the normal mode happens once: a configuration whose
  // lines the switch cannot make offered (a commented copy of a line before
  // the real one, say) then shows the list as it stands.
  bool switched = false;
  for (;;) {
    const ConfiguredResolution configured = ReadConfiguredResolution(platform);
    const std::string current = CurrentResolutionText(configured);
    DrawResolutionScreen(platform, current);
    ResolutionList list = BuildResolutionList();
    SortResolutions(list);
    if (!IsOffered(list, configured) && !switched) {
      SwitchToNormalMode(platform);
      switched = true;
      continue;
    }
    std::size_t selected = 1;
    if (!ChooseFromList(platform, list, current, selected)) return;
    if (!FileExists(platform, GameConfigFile())) EndGameConfigNotFound(platform);
    WriteResolutionLines(platform, list.entries[selected - 1]);
    ShowCursor(platform, false);
    return;
  }
}

void CheckConfiguredResolution(Platform& platform) {
  const ConfiguredResolution configured = ReadConfiguredResolution(platform);
  if (IsOffered(BuildResolutionList(), configured)) return;
  platform.console.SetAttribute(0x07);
  platform.console.ClearScreen();
  const std::string size = Text<10>(configured.width + "x" + configured.height).Str();
  platform.console.Write("\n\n\r  Selected resolution (" + size + ") not supported !");
  platform.console.WriteLine();
  platform.console.WriteLine();
  EndProgram(platform, 0);
}

}  // namespace gk
