// The external program and map editor starts, the working copy, and new maps.
#include "launch/external_program.h"

#include <algorithm>
#include <array>
#include <string>

#include "mapfile/map_file.h"
#include "settings/files/current_directory.h"
#include "settings/files/dos_path.h"
#include "settings/files/file_helpers.h"
#include "settings/mapper_settings.h"
#include "settings/screen_message.h"
#include "textui/bounded_text.h"
#include "textui/line_input.h"
#include "textui/screen.h"
#include "textui/text_helpers.h"

namespace gk {

namespace {

constexpr std::uint8_t kYellow = 14;
constexpr std::uint8_t kWhite = 15;
constexpr const char* kSpecifyHint = "  Press 'C' in MainMenu to specify.";

// A file path as the Mapper keeps it: at most 79 characters.
std::string FilePath(std::string path) {
  if (path.size() > 79) path.resize(79);
  return path;
}

bool MapSelected() {
  const auto& name = MapperSettings.UsermapName;
  return !name.Empty() && name != "none";
}

void RefuseProgram(Platform& platform, std::string_view reason, std::string_view hintLead) {
  platform.console.ClearScreen();
  WriteClearedScreenMessage(platform, reason);
  platform.console.Write(hintLead);
  platform.console.WriteLine(kSpecifyHint);
}

// True when both files hold the same bytes; false also when one cannot be
// read.
bool SameContent(Platform& platform, std::string_view a, std::string_view b) {
  DosHandle first = 0;
  DosHandle second = 0;
  if (platform.files.Open(Text<79>(a), OpenAccess::Read, first) != kDosOk) return false;
  if (platform.files.Open(Text<79>(b), OpenAccess::Read, second) != kDosOk) {
    platform.files.Close(first);
    return false;
  }
  std::array<std::uint8_t, 2048> one{};
  std::array<std::uint8_t, 2048> two{};
  bool same = true;
  for (;;) {
    std::uint32_t gotOne = 0;
    std::uint32_t gotTwo = 0;
    if (platform.files.Read(first, one.data(), one.size(), gotOne) != kDosOk ||
        platform.files.Read(second, two.data(), two.size(), gotTwo) != kDosOk || gotOne != gotTwo ||
        !std::equal(one.begin(), one.begin() + gotOne, two.begin())) {
      same = false;
      break;
    }
    if (gotOne == 0) break;
  }
  platform.files.Close(first);
  platform.files.Close(second);
  return same;
}

// True when a new file of that name can be made: it is then made, empty.
bool CreateNewFile(Platform& platform, std::string_view path) {
  DosHandle handle = 0;
  if (platform.files.Create(Text<79>(path), 0, handle) != kDosOk) return false;
  CheckDos(platform, platform.files.Close(handle));
  return true;
}

// The first name beside the map that no file has: ARENA1.MAP, ARENA2.MAP,
// ... (the name cut so that the number fits in eight characters); it is
// created empty. Empty when none can be made.
std::string FirstFreeNameBeside(Platform& platform, std::string_view mapPath) {
  const PathParts parts = SplitPath(mapPath);
  for (int n = 1; n <= 9999; ++n) {
    const std::string number = std::to_string(n);
    const std::string candidate = FilePath(
        parts.directory + parts.name.substr(0, 8 - number.size()) + number + parts.extension);
    std::uint8_t attributes = 0;
    if (platform.files.GetAttributes(candidate, attributes) == kDosOk) continue;
    return CreateNewFile(platform, candidate) ? candidate : std::string();
  }
  return {};
}

// The working copy moved beside the map under the first free name; empty
// when that directory takes no new file (the copy then stays).
std::string KeepBeside(Platform& platform, const std::string& copy, const std::string& map) {
  std::string kept = FirstFreeNameBeside(platform, map);
  if (kept.empty()) return {};
  CopyFile(platform, copy, kept);
  DeleteFileIfExists(platform, copy);
  return kept;
}

// The working copy goes over the map through NAME.$$$ beside it, flushed
// to the disk and then renamed over the map: a kill at any moment leaves
// the old map or the new one. False when the map cannot be replaced (its
// directory is gone or takes no new file, or the map is read-only).
bool CopyBackWhole(Platform& platform, const std::string& workingCopy, const std::string& map) {
  const std::string temporary = ReplacementFileName(map);
  DosHandle handle = 0;
  if (platform.files.Create(temporary, 0, handle) != kDosOk) return false;
  HoldUnfinishedFile(temporary, handle);
  CopyInto(platform, workingCopy, handle);
  CommitUnfinishedFile(platform);
  ReleaseUnfinishedFile();
  if (platform.trash.ReplaceFile(temporary, map, false) != kDosOk) {
    DeleteFileIfExists(platform, temporary);
    return false;
  }
  DeleteFileIfExists(platform, workingCopy);
  return true;
}

// An editor that did not end normally, or left no whole map: the map stays,
// and the working copy is kept beside it unless it holds the map's bytes.
void KeepMapAfterFailedEdit(Platform& platform, const std::string& workingCopy,
                            std::string_view what) {
  const std::string map = MapperSettings.UsermapPath.Str();
  const std::string lead = "  " + MapperSettings.ExternalProgramName.Str() + std::string(what);
  if (!FileExists(platform, workingCopy)) {
    platform.console.WriteLine(lead + ": " + map + " stays as it was.");
    return;
  }
  if (SameContent(platform, workingCopy, map)) {
    DeleteFileIfExists(platform, workingCopy);
    platform.console.WriteLine(lead + ": " + map + " is unchanged.");
    return;
  }
  const std::string kept = KeepBeside(platform, workingCopy, map);
  platform.console.WriteLine(lead + ": " + map + " stays as it was.");
  platform.console.WriteLine("  The edited copy is " +
                             (kept.empty() ? "left in " + workingCopy : "kept as " + kept) + ".");
}

// After the editor: a working copy that an editor ended normally left as a
// whole map goes back over the selected map and is deleted; a map removed
// meanwhile is made anew. A selected map that cannot be written keeps its
// bytes; a changed copy then lands beside it under a new name, or, where
// that directory takes no new file, stays where the editor left it.
void BringWorkingCopyBack(Platform& platform, const std::string& workingCopy) {
  const std::string map = MapperSettings.UsermapPath.Str();
  if (platform.process.GetReturnCode().end != ProgramEnd::Normal) {
    KeepMapAfterFailedEdit(platform, workingCopy, " did not end normally");
    return;
  }
  if (!IsWholeMapFile(platform, workingCopy)) {
    KeepMapAfterFailedEdit(platform, workingCopy, " left no whole map");
    return;
  }
  const bool removed = !FileExists(platform, map);
  if ((removed || FileOpenable(platform, map)) && CopyBackWhole(platform, workingCopy, map)) return;
  if (removed) {
    platform.console.WriteLine("  " + map + " cannot be made again: the changed map stays in " +
                               workingCopy);
    return;
  }
  if (SameContent(platform, workingCopy, map)) {
    DeleteFileIfExists(platform, workingCopy);
    return;
  }
  const std::string kept = KeepBeside(platform, workingCopy, map);
  if (kept.empty()) {
    platform.console.WriteLine("  " + map + " is read-only: the changed map stays in " +
                               workingCopy);
    return;
  }
  platform.console.WriteLine("  " + map + " is read-only: the changed map is kept as " + kept);
}

// The marker beside the working copy, NAME.EDT: it names the map that the
// copy was made of while an edit runs.
std::string MarkerOf(const std::string& workingCopy) {
  const PathParts parts = SplitPath(workingCopy);
  return FilePath(parts.directory + parts.name + ".EDT");
}

void WriteMarker(Platform& platform, const std::string& marker, std::string_view map) {
  DosHandle handle = 0;
  CheckDos(platform, platform.files.Create(marker, 0, handle));
  WriteAllOrFail(platform, handle, map.data(), static_cast<std::uint32_t>(map.size()));
  CheckDos(platform, platform.files.Commit(handle));
  CheckDos(platform, platform.files.Close(handle));
}

// The map that a marker names; empty when there is no marker.
std::string MarkedMap(Platform& platform, const std::string& marker) {
  DosHandle handle = 0;
  if (!FileExists(platform, marker) ||
      platform.files.Open(marker, OpenAccess::Read, handle) != kDosOk) {
    return {};
  }
  std::array<char, 79> bytes{};
  std::uint32_t got = 0;
  platform.files.Read(handle, bytes.data(), bytes.size(), got);
  platform.files.Close(handle);
  return std::string(bytes.data(), got);
}

// A working copy that a killed edit left behind: it goes beside its map.
void KeepLeftWorkingCopy(Platform& platform, const std::string& workingCopy,
                         const std::string& marker, const std::string& map) {
  const std::string program = MapperSettings.ExternalProgramName.Str();
  platform.console.WriteLine("  " + workingCopy + " is the copy from the last edit of " + map +
                             ".");
  const std::string kept = KeepBeside(platform, workingCopy, map);
  if (kept.empty()) {
    platform.console.WriteLine("  It stays there and " + program + " was not started.");
    return;
  }
  DeleteFileIfExists(platform, marker);
  platform.console.WriteLine("  It is kept as " + kept + " and " + program + " was not started.");
}

void StartEditor(Platform& platform, const std::string& directory, const std::string& program) {
  const auto& settings = MapperSettings;
  platform.console.SetForeground(kYellow);
  platform.console.Write("Launching " + settings.ExternalProgramName.Str() +
                         " with Usermap: " + settings.UsermapName.Str() + "\n");
  platform.console.WriteLine();
  platform.console.SetForeground(kWhite);

  const std::string workingCopy = FilePath(directory + "\\" + settings.UsermapName.Str() + ".MAP");
  const std::string commandLine = settings.UsermapName.Str();
  if (platform.files.SameFile(settings.UsermapPath, workingCopy)) {
    platform.process.Execute(program, commandLine);
    return;
  }
  const std::string marker = MarkerOf(workingCopy);
  if (FileExists(platform, workingCopy)) {
    if (const std::string map = MarkedMap(platform, marker); !map.empty()) {
      KeepLeftWorkingCopy(platform, workingCopy, marker, map);
      return;
    }
    // Another file of the working copy's name: copying would replace it.
    platform.console.WriteLine("  " + workingCopy + " is another file than the selected map.");
    platform.console.WriteLine("  Nothing was copied and " + settings.ExternalProgramName.Str() +
                               " was not started.");
    return;
  }
  WriteMarker(platform, marker, settings.UsermapPath);
  CopyFile(platform, settings.UsermapPath, workingCopy);
  platform.process.Execute(program, commandLine);
  BringWorkingCopyBack(platform, workingCopy);
  // A copy left where the editor put it keeps its marker for the next E.
  if (!FileExists(platform, workingCopy)) DeleteFileIfExists(platform, marker);
}

bool IsMapEditor(std::string_view programName) {
  return programName == "GKBUILD" || programName == "MAKEMAP";
}

// The typed name as the new map's file name: "unnamed.map" for none, ".map"
// added when it has no dot.
std::string NewMapFileName(const std::string& typed) {
  if (typed.empty()) return "unnamed.map";
  if (typed.find('.') != std::string::npos) return typed;
  return Text<12>(typed + ".map").Str();
}

bool AskToReplace(Platform& platform, const std::string& name) {
  WritePadded(platform, UpperCase(name) + " already exists. Replace it [y/n] ?", 7, 7, 0x0C);
  const std::uint8_t answer = ReadWholeKey(platform);
  return answer == 'y' || answer == 'Y';
}

}  // namespace

void RunExternalProgram(Platform& platform) {
  SaveMapperSettings(platform);
  const auto& settings = MapperSettings;
  if (settings.ExternalProgram.Empty() || settings.ExternalProgram == "none") {
    RefuseProgram(platform, "  No external program !", "\n");
    return;
  }
  // Existence, not write access: an installed program belongs to another
  // user and is still there to run.
  if (!FileExists(platform, settings.ExternalProgram)) {
    RefuseProgram(platform, "  External program not found !", "");
    return;
  }
  ShowCursor(platform, true);
  platform.console.ClearScreen();
  platform.process.SetGameDirectory(MapperSettings.GameDirectory.Str());
  const PathParts parts = SplitPath(settings.ExternalProgram);
  const std::string directory = WithoutTrailingSeparator(parts.directory);
  if (!DirectoryExists(platform, directory)) {
    RefuseProgram(platform, "  Path to external program is not valid !", "");
    return;
  }
  // A program in a drive's root: the root, not the drive's current directory.
  EnterDirectory(platform, directory);
  const std::string program = parts.name + parts.extension;
  if (!IsMapEditor(settings.ExternalProgramName)) {
    platform.process.Execute(program, "");
    return;
  }
  if (MapSelected()) {
    StartEditor(platform, directory, program);
  } else {
    CreateNewMap(platform);
  }
}

void CreateNewMap(Platform& platform) {
  auto& settings = MapperSettings;
  platform.console.ClearScreen();
  WritePadded(platform, "Enter a name for your new map: ", 5, 3, 0x0F);
  WritePadded(platform, "It will then be created in your Map-Directory.", 5, 5, 0x07);
  std::string typed;
  InputField(platform, 36, 3, 0x0F, typed, 12);
  const std::string name = NewMapFileName(typed);
  ShowCursor(platform, false);

  const std::string root = settings.MapRootDirectory.Str();
  const std::string path = FilePath(root + "\\" + name);
  const bool replacing = FileExists(platform, path);
  const int row = replacing ? 9 : 7;
  if (replacing) {
    if (!AskToReplace(platform, name)) {
      WritePadded(platform, "Nothing was created.", 7, 9, 0x07);
      return;
    }
    if (!FileOpenable(platform, path)) {
      WritePadded(platform, UpperCase(name) + " is read-only: nothing was created.", 7, row, 0x0C);
      return;
    }
  } else if (!CreateNewFile(platform, path)) {
    WritePadded(platform, "Cannot create " + UpperCase(name) + " in " + UpperCase(root) + " !", 7,
                row, 0x0C);
    return;
  }
  WritePadded(platform, "Creating " + UpperCase(name) + " in " + UpperCase(root), 7, row, 0x0E);
  if (replacing) {
    // The replaced map goes to the trash, and the empty one takes its place whole.
    const std::string temporary = ReplacementFileName(path);
    CreateEmptyMapFile(platform, temporary);
    CheckDos(platform, platform.trash.ReplaceFile(temporary, path, true));
  } else {
    CreateEmptyMapFile(platform, path);
  }

  settings.UsermapPath = path;
  // The name part of the name as given, not of its 8.3 form: "abcdefghij"
  // gives ABCDEFGHIJ, "sub\x" gives X.
  const std::string_view fileName = std::string_view(name).substr(name.find_last_of("\\/:") + 1);
  settings.UsermapName = UpperCase(fileName.substr(0, fileName.rfind('.')));
  settings.Episode = "9";
  settings.MapDirectory = settings.MapRootDirectory.View();
  SaveMapperSettings(platform);
}

}  // namespace gk
