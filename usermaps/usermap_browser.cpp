// The usermap browser: its screen, cursor, key table, dialogs and the ways out of a showing.
#include "usermaps/usermap_browser.h"

#include <array>
#include <string>

#include "ipx/ipx_channel.h"
#include "ipx/map_transfer.h"
#include "mapfile/map_file.h"
#include "mapfile/map_preview.h"
#include "mapfile/map_statistics.h"
#include "platform/keyboard.h"
#include "settings/files/current_directory.h"
#include "settings/files/dos_path.h"
#include "settings/files/file_helpers.h"
#include "settings/mapper_settings.h"
#include "settings/session_state.h"
#include "textui/line_input.h"
#include "textui/screen.h"
#include "textui/text_helpers.h"
#include "usermaps/map_descriptions.h"
#include "usermaps/map_list.h"

namespace gk {

namespace {

namespace colour {
constexpr std::uint8_t kList = 0x0F;
constexpr std::uint8_t kCursor = 0x4F;
constexpr std::uint8_t kRule = 0x09;
constexpr std::uint8_t kDirectoryLine = 0x1E;
constexpr std::uint8_t kMapLine = 0x13;
constexpr std::uint8_t kDescribedMapLine = 0x1B;
constexpr std::uint8_t kStatus = 0x1E;
constexpr std::uint8_t kAlertStatus = 0x4E;
constexpr std::uint8_t kDialogFrame = 0x1F;
constexpr std::uint8_t kDialogTitle = 0x3F;
constexpr std::uint8_t kBlue = 1;
constexpr std::uint8_t kBlack = 0;
}  // namespace colour

constexpr std::string_view kNoMapsLine =
    "                      No Maps found in current directory !                     ";
constexpr std::string_view kMultiSendStatus =
    "  *SEND MULTIPLE MAPS*        Find <A-Z>        Send <Space>        Back <Esc>";
constexpr std::string_view kStatusLine =
    "  Select <Enter>           Find <A-Z>           Menu <Esc>           Help <F1>";
constexpr std::string_view kMapIsCorrupt = "Map is corrupt !";
constexpr std::string_view kIpxNotLoaded = "IPX not loaded !";
// ALT-S or Space on a map that the user may not read (host permissions).
constexpr std::string_view kMapUnreadable = "Map unreadable !";
// Ins while the user may not read the descriptions file, or may not change
// it (host permissions or its read-only attribute).
constexpr std::string_view kDescriptionsUnreadable = "DSC unreadable !";
constexpr std::string_view kDescriptionsReadOnly = "DSC is read-only";
// Del of a map that the file system keeps (read-only, or a directory the
// user may not change): the file stays, the player is told.
constexpr std::string_view kDeleteRefused = "Delete refused !";
// Enter on a directory whose path would pass the longest that DOS makes
// current ("C:\" and 63 characters): DOS refuses it, and cut to fit, it
// would name another directory.
constexpr std::string_view kPathTooLong = "Path is too long";
// A receive whose file could not be written: the receive ends, the partial
// file is gone and a map it would have replaced is untouched.
constexpr std::string_view kDiskFull = "Disk full !";
constexpr std::string_view kWriteError = "Write error !";
constexpr std::size_t kLongestCurrentDirectory = 66;
constexpr int kCommentLength = 68;

HelpScreen helpScreen = nullptr;

int Entries() {
  return MapList.Entries();
}
int RowsPerColumnNow() {
  return RowsPerColumn(Entries());
}
int LastRowNow() {
  return LastRow(Entries());
}
// The top row of the boxes: 12 in the 25-line layout, 24 in the 50-line one.
int BoxTop() {
  return LastRowNow() == 25 ? 12 : 24;
}

bool OnDirectory() {
  return ListCursor >= 0 && ListCursor < MapList.DirectoryCount;
}
bool OnMap() {
  return ListCursor >= MapList.DirectoryCount && ListCursor < Entries();
}
std::string_view MapUnderCursor() {
  return MapList.MapNames[ListCursor - MapList.DirectoryCount].View();
}
std::string WithoutMapExtension(std::string_view fileName) {
  return std::string(fileName.substr(0, fileName.size() >= 4 ? fileName.size() - 4 : 0));
}
// The listed map's own path: the list is of MapDirectory, so the map is
// looked for there and not in whatever directory happens to be current.
std::string MapPath() {
  return Text<79>(MapperSettings.MapDirectory.Str() + "\\" + std::string(MapUnderCursor())).Str();
}

// Texts from file names and the descriptions file, kept inside their cells.
void TitleBar(Platform& platform, std::uint8_t attribute, std::string_view text) {
  text = text.substr(0, std::min<std::size_t>(text.size(), 79));
  WriteTitleBar(platform, 1, attribute, WithControlsBlanked(text));
  PutControlGlyphs(platform, text, 40 - static_cast<int>(text.size()) / 2, 1);
}
void TextAt(Platform& platform, std::string_view text, int column, int row,
            std::uint8_t attribute) {
  text = text.substr(0, std::min<std::size_t>(text.size(), 80));
  WriteAt(platform, WithControlsBlanked(text), column, row, attribute);
  PutControlGlyphs(platform, text, column, row);
}

void PaintCursorCell(Platform& platform, std::uint8_t attribute) {
  const ListCell cell = CellOf(ListCursor, RowsPerColumnNow());
  SetCellAttributes(platform, cell.column, cell.row, 9, attribute);
  if (attribute == colour::kCursor) platform.display.keepInView.highlightRow = cell.row;
}

void DrawSeparators(Platform& platform) {
  for (int k = 1; k <= 7; ++k) {
    if (Entries() > (k - 1) * RowsPerColumnNow()) {
      DrawVerticalLine(platform, 10 * k, 1, LastRowNow(), colour::kRule);
    }
  }
}

void DrawStatusLine(Platform& platform) {
  const int row = LastRowNow();
  if (MapList.MapCount == 0) {
    platform.console.GotoXY(1, row);
    platform.console.Write(kNoMapsLine);
    SetCellAttributes(platform, 1, row, kScreenColumns, colour::kAlertStatus);
  } else if (MultiSendMode) {
    WriteTitleBar(platform, row, colour::kAlertStatus, kMultiSendStatus);
  } else {
    WriteTitleBar(platform, row, colour::kStatus, kStatusLine);
  }
}

// The position of the selected usermap when it lies in MapDirectory (0 when
// the list was cut before it); -1 when there is none to look for.
std::int16_t UsermapPosition(Platform& platform) {
  const MapperSettingsRecord& s = MapperSettings;
  if (s.UsermapName == "none" || !FileExists(platform, s.UsermapPath)) return -1;
  if (SplitPath(s.UsermapPath).directory != s.MapDirectory.Str() + "\\") return -1;
  const std::string fileName = s.UsermapName.Str() + ".MAP";
  for (int i = 0; i < MapList.MapCount; ++i) {
    if (SameText(MapList.MapNames[i].View(), fileName)) {
      return static_cast<std::int16_t>(MapList.DirectoryCount + i);
    }
  }
  return 0;
}

void PlaceCursor(Platform& platform) {
  const std::int16_t usermap = LocateUsermap ? UsermapPosition(platform) : -1;
  if (usermap >= 0) {
    ListCursor = usermap;
  } else if (!KeepCursor || Entries() == 0) {
    ListCursor = 0;
  } else if (ListCursor > Entries() - 1) {
    ListCursor = static_cast<std::int16_t>(Entries() - 1);
  }
}

// The name an undescribed map is shown under: its long host name without
// ".map" where it is listed under an alias, else its listed name.
std::string ShownMapName(Platform& platform, std::string_view path) {
  std::string name = platform.files.LongNameOf(path);
  if (name.empty()) return BrowserMapName.Str();
  if (name.size() > 4 && SameText(std::string_view(name).substr(name.size() - 4), ".map")) {
    name.resize(name.size() - 4);
  }
  return name;
}

void DrawMapLine(Platform& platform) {
  const std::string path = MapPath();
  BrowserMapName = WithoutMapExtension(MapUnderCursor());
  const std::string size = std::to_string(MapSizeKb(platform, path)).substr(0, 4);
  const std::string description = MapDescription(platform, BrowserMapName);
  if (!description.empty()) {
    TitleBar(platform, colour::kDescribedMapLine, description + " [" + size + " Kb]");
  } else {
    const std::string sizeText = " [" + size + " Kb]";
    const std::string name = ShownMapName(platform, path).substr(0, 79 - sizeText.size());
    TitleBar(platform, colour::kMapLine, name + sizeText);
  }
}

void DrawDirectoryLine(Platform& platform) {
  WriteTitleBar(platform, 1, colour::kDirectoryLine, "");
  const std::string directory = " Directory: " + BrowseDirectory.Str();
  WritePadded(platform, WithControlsBlanked(directory), 1, 1, colour::kDirectoryLine);
  PutControlGlyphs(platform, directory.substr(0, 80), 1, 1);
  std::string count = std::to_string(MapList.MapCount);
  count.insert(0, count.size() < 3 ? 3 - count.size() : 0, ' ');
  WritePadded(platform, "Maps: " + count, 70, 1, colour::kDirectoryLine);
}

void DrawInformationLine(Platform& platform) {
  if (OnMap()) {
    DrawMapLine(platform);
  } else {
    DrawDirectoryLine(platform);
  }
}

// The box holds 16 characters; a shorter message stands in its middle.
void ShowErrorBox(Platform& platform, std::string_view message) {
  constexpr std::size_t kBoxText = 16;
  const int top = BoxTop();
  ErrorBuzz(platform);
  const std::size_t indent = message.size() < kBoxText ? (kBoxText - message.size()) / 2 : 0;
  DrawMessageBox(platform, 31, 50, top + 1, std::string(indent, ' ') + std::string(message));
  Pause(platform, kRefusalPauseMs);
}

// Makes the directory current and takes it, as DOS names it, for MapDirectory.
void GoToDirectory(Platform& platform, std::string_view directory) {
  EnterDirectory(platform, Text<67>(directory));
  MapperSettings.MapDirectory = Text<67>(CurrentDirectoryPath(platform)).View();
  EnterMapDirectory(platform);
}

// What a key does to the showing.
enum class Outcome {
  Stay,                  // the key loop goes on
  EndShowing,            // scan and show again, the cursor at the first entry
  EndShowingKeepCursor,  // scan and show again, the cursor where it is
  EndLoop,               // Enter or Esc: see FinishShowing
};

Outcome QuickFind(Platform& platform, std::uint8_t code) {
  PaintCursorCell(platform, colour::kList);
  const char wanted = static_cast<char>(code);
  const char upper = UpperCase(std::string_view(&wanted, 1)).front();
  int i = 0;
  const auto first = [](int at) {
    const std::string_view name = MapList.MapNames[at].View();
    return name.empty() ? '\0' : name.front();
  };
  while (first(i) != wanted && first(i) != upper && i < MapList.MapCount - 1) ++i;
  const bool found = first(i) == wanted || first(i) == upper;
  ListCursor = static_cast<std::int16_t>(found ? MapList.DirectoryCount + i : 0);
  PaintCursorCell(platform, colour::kCursor);
  return Outcome::Stay;
}

Outcome GoToMapRoot(Platform& platform, std::uint8_t) {
  GoToDirectory(platform, MapperSettings.MapRootDirectory);
  return Outcome::EndShowing;
}

Outcome EndLoop(Platform&, std::uint8_t) {
  return Outcome::EndLoop;
}

Outcome Help(Platform& platform, std::uint8_t) {
  if (helpScreen != nullptr) helpScreen(platform);
  return Outcome::EndShowingKeepCursor;
}

Outcome Up(Platform&, std::uint8_t) {
  if (ListCursor > 0) --ListCursor;
  return Outcome::Stay;
}
Outcome Down(Platform&, std::uint8_t) {
  if (ListCursor < Entries() - 1) ++ListCursor;
  return Outcome::Stay;
}
Outcome Left(Platform&, std::uint8_t) {
  if (ListCursor - RowsPerColumnNow() >= 0) ListCursor -= RowsPerColumnNow();
  return Outcome::Stay;
}
Outcome Right(Platform&, std::uint8_t) {
  if (ListCursor + RowsPerColumnNow() < Entries()) ListCursor += RowsPerColumnNow();
  return Outcome::Stay;
}
Outcome Home(Platform&, std::uint8_t) {
  ListCursor = 0;
  return Outcome::Stay;
}
Outcome End(Platform&, std::uint8_t) {
  if (Entries() > 1) ListCursor = static_cast<std::int16_t>(Entries() - 1);
  return Outcome::Stay;
}

Outcome Describe(Platform& platform, std::uint8_t) {
  if (const DescriptionsAccess access = CheckDescriptionsAccess(platform);
      access != DescriptionsAccess::Changeable) {
    ShowErrorBox(platform, access == DescriptionsAccess::Unreadable ? kDescriptionsUnreadable
                                                                    : kDescriptionsReadOnly);
    return Outcome::EndShowingKeepCursor;
  }
  const int top = BoxTop();
  DrawDialogFrame(platform, 4, top, 75, top + 2, colour::kDialogFrame);
  WriteAt(platform, std::string(70, ' '), 5, top + 1, colour::kDialogFrame);
  TextAt(platform, "< Enter comment for " + BrowserMapName.Str() + " >", 26, top,
         colour::kDialogTitle);
  ShowCursor(platform, true);
  platform.console.GotoXY(6, top + 1);
  platform.console.SetBackground(colour::kBlue);
  std::string comment;
  ReadLine(platform, comment, kCommentLength);
  platform.console.SetBackground(colour::kBlack);
  SetMapDescription(platform, BrowserMapName, comment);
  return Outcome::EndShowingKeepCursor;
}

// The map goes to the user's trash, where a file manager can restore it.
// The file stays when the file system refuses (a read-only map, or one in
// a directory the user may not change), and the player is told.
Outcome Delete(Platform& platform, std::uint8_t) {
  const std::string path = MapPath();
  if (FileExists(platform, path) && platform.trash.MoveToTrash(path) != kDosOk) {
    ShowErrorBox(platform, kDeleteRefused);
  }
  return Outcome::EndShowingKeepCursor;
}

Outcome Preview(Platform& platform, std::uint8_t) {
  const std::string path = MapPath();
  if (IsValidMapFile(platform, path)) {
    PreviewMap(platform, path);
  } else {
    ShowErrorBox(platform, kMapIsCorrupt);
  }
  return Outcome::EndShowingKeepCursor;
}

Outcome Statistics(Platform& platform, std::uint8_t) {
  const std::string path = MapPath();
  if (!IsValidMapFile(platform, path)) {
    ShowErrorBox(platform, kMapIsCorrupt);
  } else {
    platform.console.ClearScreen();
    if (platform.console.Rows() > 25) platform.video.SetMode(VideoMode::Text80x25);
    ShowMapStatistics(platform, path);
  }
  return Outcome::EndShowingKeepCursor;
}

// The IPX actions: each but Space asks for the driver first. Transfers
// read and write MapDirectory, made the current directory.
bool IpxLoaded(Platform& platform) {
  if (IpxPresent(platform)) return true;
  ShowErrorBox(platform, kIpxNotLoaded);
  return false;
}

// The sending box with a listed name, kept inside the box like the list's.
void SendingBox(Platform& platform, std::string_view name) {
  constexpr int kNameColumn = 39;  // behind "Sending: " at column 30
  const int row = BoxTop() + 1;
  DrawSendingBox(platform, row, WithControlsBlanked(name));
  PutControlGlyphs(platform, name, kNameColumn, row);
}

// ALT-S, and Space in the multi-send mode (no end: Esc sends it). A map the
// user may not read is refused with the error box.
void SendMapUnderCursor(Platform& platform, bool withEnd) {
  EnterDirectory(platform, MapperSettings.MapDirectory);
  if (!FileReadable(platform, MapUnderCursor())) {
    ShowErrorBox(platform, kMapUnreadable);
    return;
  }
  BrowserMapName = MapUnderCursor();
  SendingBox(platform, BrowserMapName);
  OpenIpxChannel(platform);
  SendMapFile(platform, BrowserMapName, withEnd);
}

Outcome SendMap(Platform& platform, std::uint8_t) {
  if (IpxLoaded(platform)) SendMapUnderCursor(platform, true);
  return Outcome::EndShowingKeepCursor;
}

Outcome SendChosenMap(Platform& platform, std::uint8_t) {
  SendMapUnderCursor(platform, false);
  return Outcome::EndShowingKeepCursor;
}

// One stream of every map in list order; a key ends it, skipping the rest
// and the end packet.
Outcome SendAllMaps(Platform& platform, std::uint8_t) {
  if (!IpxLoaded(platform)) return Outcome::EndShowingKeepCursor;
  EnterDirectory(platform, MapperSettings.MapDirectory);
  OpenIpxChannel(platform);
  for (int i = 0; i < MapList.MapCount; ++i) {
    const std::string_view name = MapList.MapNames[i].View();
    if (!FileReadable(platform, name)) continue;  // left out, rather than refused
    SendingBox(platform, name);
    if (!SendMapFile(platform, name, false)) return Outcome::EndShowingKeepCursor;
  }
  SendEndOfTransfer(platform);
  return Outcome::EndShowingKeepCursor;
}

Outcome EnterMultiSend(Platform& platform, std::uint8_t) {
  if (IpxLoaded(platform)) MultiSendMode = true;
  return Outcome::EndShowingKeepCursor;
}

Outcome ReceiveMaps(Platform& platform, std::uint8_t) {
  if (!IpxLoaded(platform)) return Outcome::EndShowingKeepCursor;
  const int row = BoxTop() + 1;
  DrawReceivingBox(platform, row);
  EnterDirectory(platform, MapperSettings.MapDirectory);
  OpenIpxChannel(platform);
  const ReceiveResult result = ReceiveMapFiles(
      platform, [&platform, row](std::string_view name) { ShowReceivedName(platform, row, name); });
  if (result == ReceiveResult::DiskFull) ShowErrorBox(platform, kDiskFull);
  if (result == ReceiveResult::WriteError) ShowErrorBox(platform, kWriteError);
  return Outcome::EndShowingKeepCursor;
}

// What must hold for a key to act.
namespace need {
constexpr std::uint8_t kNothing = 0;
constexpr std::uint8_t kOnMap = 1;
constexpr std::uint8_t kNotMulti = 2;
constexpr std::uint8_t kMaps = 4;   // MapCount > 0
constexpr std::uint8_t kMulti = 8;  // MultiSendMode
}  // namespace need

bool Holds(std::uint8_t needs) {
  return ((needs & need::kOnMap) == 0 || OnMap()) &&
         ((needs & need::kNotMulti) == 0 || !MultiSendMode) &&
         ((needs & need::kMaps) == 0 || MapList.MapCount > 0) &&
         ((needs & need::kMulti) == 0 || MultiSendMode);
}

struct BrowserKey {
  bool extended;       // the codes are scan codes behind a zero character
  std::uint8_t first;  // the key's code, or the first of a range
  std::uint8_t last;
  std::uint8_t needs;
  Outcome (*action)(Platform&, std::uint8_t code);
};

constexpr std::array kBrowserKeys{
    BrowserKey{false, '1', 'z', need::kMaps, QuickFind},
    BrowserKey{false, key::kBackspace, key::kBackspace, need::kNothing, GoToMapRoot},
    BrowserKey{false, key::kTab, key::kTab, need::kOnMap, Preview},
    BrowserKey{false, key::kEnter, key::kEnter, need::kNothing, EndLoop},
    BrowserKey{false, key::kEsc, key::kEsc, need::kNothing, EndLoop},
    BrowserKey{true, scan::kF1, scan::kF1, need::kNothing, Help},
    BrowserKey{true, scan::kUp, scan::kUp, need::kNothing, Up},
    BrowserKey{true, scan::kDown, scan::kDown, need::kNothing, Down},
    BrowserKey{true, scan::kLeft, scan::kLeft, need::kNothing, Left},
    BrowserKey{true, scan::kRight, scan::kRight, need::kNothing, Right},
    BrowserKey{true, scan::kHome, scan::kHome, need::kNothing, Home},
    BrowserKey{true, scan::kEnd, scan::kEnd, need::kNothing, End},
    BrowserKey{true, scan::kInsert, scan::kInsert, need::kOnMap | need::kNotMulti, Describe},
    BrowserKey{true, scan::kDelete, scan::kDelete, need::kOnMap | need::kNotMulti, Delete},
    BrowserKey{true, scan::AltLetter('I'), scan::AltLetter('I'), need::kOnMap, Statistics},
    BrowserKey{false, ' ', ' ', need::kOnMap | need::kMulti, SendChosenMap},
    BrowserKey{true, scan::AltLetter('S'), scan::AltLetter('S'), need::kOnMap | need::kNotMulti,
               SendMap},
    BrowserKey{true, scan::AltLetter('M'), scan::AltLetter('M'), need::kMaps, EnterMultiSend},
    BrowserKey{true, scan::AltLetter('R'), scan::AltLetter('R'), need::kNotMulti, ReceiveMaps},
    BrowserKey{true, scan::AltLetter('A'), scan::AltLetter('A'), need::kMaps | need::kNotMulti,
               SendAllMaps},
};

const BrowserKey* FindBrowserKey(bool extended, std::uint8_t code) {
  for (const BrowserKey& entry : kBrowserKeys) {
    if (entry.extended == extended && code >= entry.first && code <= entry.last) return &entry;
  }
  return nullptr;
}

// Where Enter on the directory entry under the cursor leads. The parent
// entry is taken as DOS resolves it, so that it is never too long.
std::string EnteredDirectory() {
  const std::string current = MapperSettings.MapDirectory.Str();
  const std::string entry = MapList.DirectoryFullNames[ListCursor].Str();
  if (entry == "..") return WithoutTrailingSeparator(SplitPath(current).directory);
  return current + "\\" + entry;
}

// Enter or Esc ended the key loop.
void FinishShowing(Platform& platform, std::uint8_t code) {
  if (code == key::kEnter && OnDirectory()) {
    const std::string directory = EnteredDirectory();
    if (directory.size() <= kLongestCurrentDirectory) {
      GoToDirectory(platform, directory);
    } else {
      ShowErrorBox(platform, kPathTooLong);
      KeepCursor = true;
    }
  } else if (code == key::kEnter && OnMap()) {
    MapperSettings.UsermapPath =
        MapperSettings.MapDirectory.Str() + "\\" + std::string(MapUnderCursor());
    BrowserMapName = WithoutMapExtension(MapUnderCursor());
    LeaveBrowser = true;
    MultiSendMode = false;
  } else if (code == key::kEsc && MultiSendMode) {
    // Leaves the multi-send mode for the normal one, ending the stream.
    SendEndOfTransfer(platform);
    MultiSendMode = false;
    KeepCursor = true;
  } else if (code == key::kEsc) {
    MapperSettings.UsermapPath = "";
    BrowserMapName = "none";
    LeaveBrowser = true;
  }
}

}  // namespace

void ShowUsermapBrowser(Platform& platform) {
  FlushKeyboard(platform);
  DrawSeparators(platform);
  DrawStatusLine(platform);
  PlaceCursor(platform);
  LocateUsermap = false;
  ShowCursor(platform, false);
  PaintCursorCell(platform, colour::kCursor);
  for (;;) {
    LeaveBrowser = false;
    KeepCursor = false;
    DrawInformationLine(platform);
    std::uint8_t code = platform.keyboard.ReadKey();
    const bool extended = code == key::kExtended;
    if (extended) {
      PaintCursorCell(platform, colour::kList);
      code = platform.keyboard.ReadKey();
    }
    const BrowserKey* entry = FindBrowserKey(extended, code);
    const Outcome outcome =
        entry != nullptr && Holds(entry->needs) ? entry->action(platform, code) : Outcome::Stay;
    switch (outcome) {
      case Outcome::Stay:
        if (extended) PaintCursorCell(platform, colour::kCursor);
        break;
      case Outcome::EndShowing:
        return;
      case Outcome::EndShowingKeepCursor:
        KeepCursor = true;
        return;
      case Outcome::EndLoop:
        FinishShowing(platform, code);
        return;
    }
  }
}

void BrowseUsermaps(Platform& platform, HelpScreen showHelp) {
  helpScreen = showHelp;
  do {
    ScanMapDirectory(platform);
    ShowUsermapBrowser(platform);
  } while (!LeaveBrowser);
}

void ResetUsermapsState() {
  ListCursor = 0;
  KeepCursor = false;
  LeaveBrowser = false;
  MultiSendMode = false;
  LocateUsermap = false;
  BrowserMapName = Text<12>{};
  MapList = MapListTables{};
  helpScreen = nullptr;
  ForgetDescriptionIndex();
}

}  // namespace gk
