// Saves and rewrites killed at random moments, and the Mapper's next start.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "launch/external_program.h"
#include "platform/virtual/temporary_directory.h"
#include "platform/virtual/virtual_platform.h"
#include "settings/files/current_directory.h"
#include "settings/key_value_file.h"
#include "settings/mapper_settings.h"
#include "settings/session_state.h"
#include "shell/main_loop.h"
#include "shell/mapper_state.h"
#include "tests/support/host_files.h"
#include "usermaps/map_descriptions.h"

namespace gk {
namespace {

using testing::AnyCase;
using testing::HostLines;
using testing::ReadHostFile;
using testing::WriteHostFile;

// The two sets belong together by index: Alda goes with 3 and Bren with 4. A name with the other's
// number shows a settings file mixed from two saves.
constexpr const char* kNames[] = {"Alda", "Bren"};
constexpr const char* kPlayers[] = {"3", "4"};

// A process that saves the settings and rewrites the game's files without
// pause is killed at random moments, and the Mapper starts on what it left.
// GK_KILL_ROUNDS sets the number of kills (default 40; a few hundred by
// hand: GK_KILL_ROUNDS=500 ctest -R KillTest).
int Rounds() {
  const char* rounds = std::getenv("GK_KILL_ROUNDS");
  // Text that is no number counts as 0 and is raised to 1, so at least one round runs.
  return rounds != nullptr ? std::max(1, std::atoi(rounds)) : 40;
}

// Runs `work` in a child process that reports through the descriptor it
// gets (its first byte says that it has begun), kills it with SIGKILL that
// many microseconds after the first byte, and returns what it reported
// after that. The child's own temporary directories go into one that the
// parent removes, since a killed child removes none.
std::string KillAfter(const std::function<void(int report)>& work, int delayUs) {
  const TemporaryDirectory childTemporaries;
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) {
    ADD_FAILURE() << "no pipe";
    return {};
  }
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    setenv("TMPDIR", childTemporaries.Path().c_str(), 1);
    work(pipeEnds[1]);
    _exit(0);
  }
  close(pipeEnds[1]);
  char ready = 0;
  if (child < 0 || read(pipeEnds[0], &ready, 1) != 1) {
    ADD_FAILURE() << "the child process did not begin";
    close(pipeEnds[0]);
    return {};
  }
  std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status)) << "the child ended before the kill";
  std::string reported;
  char byte = 0;
  while (read(pipeEnds[0], &byte, 1) == 1) reported += byte;
  close(pipeEnds[0]);
  return reported;
}

void PrintStates(const std::map<std::string, int>& states, int rounds) {
  for (const auto& [state, count] : states) {
    std::printf("%4d of %d kills: %s\n", count, rounds, state.c_str());
  }
}

// Apart from name and number of players the two records are equal, so the other fields have a
// known value whichever save survived.
MapperSettingsRecord Record(int which) {
  MapperSettingsRecord record;
  record.GameDirectory.Assign("C:\\GAME");
  record.MapDirectory.Assign("C:\\GAME\\MAPS");
  record.MapRootDirectory.Assign("C:\\GAME\\MAPS");
  record.PlayerName.Assign(kNames[which]);
  record.NumPlayers.Assign(kPlayers[which]);
  record.SocketNumber.Assign("0x8849");
  record.GameType.Assign("Cooperative");
  record.Skill.Assign("3");
  return record;
}

// Long files, so that a rewrite takes long enough to be cut off anywhere.
std::string GameConfig() {
  std::string config = "[Setup]\r\n";
  // The line to be replaced comes after these 400, while in CommitData the owned lines come first,
  // so the two files cover both positions.
  for (int i = 0; i < 400; ++i) config += "Line" + std::to_string(i) + " = \"keep\"\r\n";
  return config + "PlayerName = \"Alda\"\r\nScreenMode = 2\r\n";
}
std::string CommitData() {
  std::string data = "[Commit]\r\nNUMPLAYERS = 3\r\nSOCKETNUMBER = 0x8849\r\n";
  for (int i = 0; i < 400; ++i) data += "MINE" + std::to_string(i) + " = 1\r\n";
  return data;
}

// The lines that the Mapper does not own, in order.
std::vector<std::string> OtherLines(const std::string& content) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < content.size()) {
    const std::size_t end = content.find("\r\n", start);
    // Without a final line end, the length runs past the content and substr takes the rest, so a
    // line cut off in the middle shows up in the comparison.
    const std::string line = content.substr(start, end - start);
    if (line.find("PlayerName") == std::string::npos &&
        line.find("NUMPLAYERS") == std::string::npos &&
        line.find("SOCKETNUMBER") == std::string::npos) {
      lines.push_back(line);
    }
    if (end == std::string::npos) break;
    start = end + 2;
  }
  return lines;
}

// The child: saves and rewrites, switching between two sets of values, until
// it is killed. It says when it has begun.
[[noreturn]] void SaveWithoutPause(const std::filesystem::path& drive, int ready) {
  VirtualPlatform machine({{'C', drive}});
  MapperDirectory.Assign("C:\\MAPPER");
  bool told = false;
  // Starts with set 1 because the parent has put set 0 on disk, so the first save already changes
  // the values.
  for (int which = 1;; which = 1 - which) {
    // The three files are written one after the other. A kill between them can leave new settings
    // beside old game files, which is why the game files are compared without their owned lines.
    machine.Run([which](Platform& p) {
      MapperSettings = Record(which);
      SaveMapperSettings(p);
      ReplaceKeyLine(p, "C:\\GAME\\GORVASH.CFG", "PlayerName",
                     std::string("PlayerName = \"") + kNames[which] + "\"");
      ReplaceKeyLine(p, "C:\\GAME\\COMMIT.DAT",
                     "NUMPLAYERS =", std::string("NUMPLAYERS = ") + kPlayers[which]);
    });
    if (!told) {
      // Reports after the first complete pass, so the kill hits a process that is already saving.
      // A failed write is tried again on the next pass.
      told = write(ready, "r", 1) == 1;
    }
  }
}

// Where the kill left the files, for the summary.
std::string StateOf(const std::filesystem::path& drive) {
  const auto exists = [&](const char* name) { return std::filesystem::exists(drive / name); };
  // A missing main file is looked for first, as that is the state the next start has to repair;
  // leftovers count only when the main files exist.
  if (!exists("MAPPER/daverave.ini")) return "settings only in daverave.new";
  if (!std::filesystem::exists(AnyCase(drive / "GAME/GORVASH.CFG"))) return "config only in .666";
  if (!std::filesystem::exists(AnyCase(drive / "GAME/COMMIT.DAT"))) return "commit only in .666";
  if (exists("MAPPER/daverave.new") || exists("GAME/GORVASH.666") || exists("GAME/COMMIT.666")) {
    return "a temporary beside the file";
  }
  return "files alone";
}

TEST(KillTest, EveryKillLeavesTheOldOrTheNewSettingsAndEveryOtherLine) {
  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<int> delayUs(0, 30000);
  std::map<std::string, int> states;
  const int rounds = Rounds();
  for (int round = 0; round < rounds; ++round) {
    TemporaryDirectory drive;
    const auto c = drive.Path();
    WriteHostFile(c / "GAME/GK.EXE", "game");
    WriteHostFile(c / "GAME/GORVASH.CFG", GameConfig());
    WriteHostFile(c / "GAME/COMMIT.DAT", CommitData());
    std::filesystem::create_directories(c / "GAME/MAPS");
    std::filesystem::create_directories(c / "ELSE");
    const MapperSettingsRecord first = Record(0);
    std::string bytes(kMapperSettingsSize, '\0');
    std::memcpy(bytes.data(), &first, kMapperSettingsSize);
    WriteHostFile(c / "MAPPER/daverave.ini", bytes);

    KillAfter([&c](int report) { SaveWithoutPause(c, report); }, delayUs(random));
    if (HasFailure()) break;
    ++states[StateOf(c)];

    ResetMapperState();
    VirtualPlatform machine({{'C', c}});
    machine.process.ownPath = "C:\\MAPPER\\GKMAPPER.EXE";
    machine.PushPause(1000);
    machine.PushCheck([&] {
      const std::string screen = machine.Dump();
      EXPECT_EQ(screen.find("Enter full path"), std::string::npos) << screen;
      EXPECT_EQ(screen.find("not found"), std::string::npos) << screen;
      EXPECT_EQ(screen.find("Problem reading"), std::string::npos) << screen;
      const std::string name = MapperSettings.PlayerName.Str();
      EXPECT_TRUE(name == kNames[0] || name == kNames[1]) << name;
      EXPECT_EQ(MapperSettings.NumPlayers, name == kNames[0] ? kPlayers[0] : kPlayers[1]);
      EXPECT_EQ(MapperSettings.GameType, "Cooperative");
    });
    machine.PushKey(27);
    EXPECT_EQ(machine.Run([](Platform& p) {
      ChangeCurrentDirectory(p, "C:\\ELSE");
      RunMapper(p);
    }),
              0);
    EXPECT_EQ(OtherLines(ReadHostFile(AnyCase(c / "GAME/GORVASH.CFG"))), OtherLines(GameConfig()));
    EXPECT_EQ(OtherLines(ReadHostFile(AnyCase(c / "GAME/COMMIT.DAT"))), OtherLines(CommitData()));
    ResetMapperState();
    if (HasFailure()) break;
  }
  PrintStates(states, rounds);
}

// The child: a first description for map after map, each followed by a new
// description of an earlier map, until it is killed. It reports "f" after
// each first description, "a" after each other one.
[[noreturn]] void DescribeWithoutPause(const std::filesystem::path& drive, int report) {
  VirtualPlatform machine({{'C', drive}});
  MapperDirectory.Assign("C:\\MAPPER");
  if (write(report, "r", 1) != 1) _exit(1);
  for (int n = 0;; ++n) {
    machine.Run([n](Platform& p) {
      SetMapDescription(p, "M" + std::to_string(n), "first " + std::to_string(n));
    });
    if (write(report, "f", 1) != 1) _exit(1);
    machine.Run([n](Platform& p) {
      SetMapDescription(p, "M" + std::to_string(n / 2), "again " + std::to_string(n));
    });
    if (write(report, "a", 1) != 1) _exit(1);
  }
}

std::vector<std::string> OtherDescriptions() {
  std::vector<std::string> lines;
  for (int i = 0; i < 300; ++i) lines.push_back("[OTHER" + std::to_string(i) + "] keep");
  return lines;
}

// Kills during Ins: on an empty Mapper directory (the file's first
// description) and beside 300 other descriptions. Every description stored
// before the kill is there after it, each line whole and on its own.
TEST(KillTest, EveryKillDuringInsKeepsEveryDescription) {
  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<int> delayUs(0, 20000);
  std::map<std::string, int> states;
  const int rounds = Rounds();
  const std::regex ownLine(R"(\[M(\d+)\] (first|again) \d+)");
  for (int round = 0; round < rounds; ++round) {
    TemporaryDirectory drive;
    const auto c = drive.Path();
    std::filesystem::create_directories(c / "MAPPER");
    const bool withOthers = round % 2 == 1;
    if (withOthers) {
      std::string file;
      for (const std::string& line : OtherDescriptions()) file += line + "\r\n";
      WriteHostFile(c / "MAPPER/daverave.dsc", file);
    }
    // Every fourth round is killed early, during the first lines.
    const int delay = round % 4 == 0 ? delayUs(random) / 40 : delayUs(random);
    const std::string reported =
        KillAfter([&c](int report) { DescribeWithoutPause(c, report); }, delay);
    if (HasFailure()) break;

    ResetMapperState();
    VirtualPlatform machine({{'C', c}});
    MapperDirectory.Assign("C:\\MAPPER");
    const long stored = std::count(reported.begin(), reported.end(), 'f');
    const bool whole = std::filesystem::exists(c / "MAPPER/daverave.dsc");
    if (!withOthers && stored == 0) {
      ++states["killed during the file's first description"];
    } else {
      ++states[whole ? "descriptions file in place" : "descriptions only in daverave.666"];
    }
    machine.Run([&](Platform& p) {
      MapDescription(p, "M0");  // the lookup puts back a file left in daverave.666
      for (long i = 0; i < stored; ++i) {
        EXPECT_NE(MapDescription(p, "M" + std::to_string(i)), "") << "M" << i << " lost";
      }
    });
    std::vector<std::string> others;
    std::set<std::string> described;
    for (const std::string& line : HostLines(c / "MAPPER/daverave.dsc")) {
      std::smatch match;
      if (std::regex_match(line, match, ownLine)) {
        EXPECT_TRUE(described.insert(match[1]).second) << "M" << match[1] << " twice";
      } else if (!line.empty()) {
        others.push_back(line);
      }
    }
    const std::vector<std::string> expected =
        withOthers ? OtherDescriptions() : std::vector<std::string>{};
    EXPECT_EQ(others, expected) << "a damaged or joined line";
    ResetMapperState();
    if (HasFailure()) break;
  }
  PrintStates(states, rounds);
}

// Two whole maps of 300 KB that the editor stand-in writes in turn.
std::string EditedMap(int which) {
  return std::string("\x07\0\0\0", 4) + std::string(22, '\0') +
         std::string(300 * 1024, static_cast<char>('A' + which));
}

void SelectEditorAndArena() {
  MapperDirectory.Assign("C:\\MAPPER");
  MapperSettings = Record(0);
  MapperSettings.ExternalProgram.Assign("C:\\BUILD\\GKBUILD.EXE");
  MapperSettings.ExternalProgramName.Assign("GKBUILD");
  MapperSettings.UsermapPath.Assign("C:\\MAPS\\ARENA.MAP");
  MapperSettings.UsermapName.Assign("ARENA");
}

// The child: E on the selected map again and again, the stand-in editor
// writing the two maps in turn, until it is killed.
[[noreturn]] void EditWithoutPause(const std::filesystem::path& drive, int report) {
  VirtualPlatform machine({{'C', drive}});
  SelectEditorAndArena();
  if (write(report, "r", 1) != 1) _exit(1);
  for (int which = 1;; which = 1 - which) {
    machine.process.onExecute = [&machine, which](const VirtualProcess::ExecCall&) {
      WriteHostFile(machine.HostPath("BUILD/ARENA.MAP"), EditedMap(which));
    };
    machine.Run(RunExternalProgram);
  }
}

// Kills during edits and their copy-back: the map is always one of the two
// whole maps, and the next E puts a copy that the kill left beside it.
TEST(KillTest, EveryKillDuringAnEditLeavesTheOldOrTheNewMap) {
  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<int> delayUs(0, 30000);
  std::map<std::string, int> states;
  const int rounds = Rounds();
  for (int round = 0; round < rounds; ++round) {
    TemporaryDirectory drive;
    const auto c = drive.Path();
    WriteHostFile(c / "BUILD/GKBUILD.EXE", "editor");
    WriteHostFile(c / "MAPS/ARENA.MAP", EditedMap(0));
    std::filesystem::create_directories(c / "MAPPER");
    KillAfter([&c](int report) { EditWithoutPause(c, report); }, delayUs(random));
    if (HasFailure()) break;
    const std::string map = ReadHostFile(c / "MAPS/ARENA.MAP");
    EXPECT_TRUE(map == EditedMap(0) || map == EditedMap(1)) << map.size() << " bytes";
    const bool copyLeft = std::filesystem::exists(c / "BUILD/ARENA.MAP");
    const bool markerLeft = std::filesystem::exists(c / "BUILD/ARENA.EDT");
    ++states[copyLeft ? (markerLeft ? "working copy and marker left" : "working copy alone left")
                      : (markerLeft ? "marker alone left" : "map alone")];

    ResetMapperState();
    VirtualPlatform machine({{'C', c}});
    SelectEditorAndArena();
    machine.process.onExecute = [&machine](const VirtualProcess::ExecCall&) {
      WriteHostFile(machine.HostPath("BUILD/ARENA.MAP"), EditedMap(0));
    };
    machine.Run(RunExternalProgram);
    EXPECT_EQ(machine.process.execCalls.empty(), copyLeft) << machine.Dump();
    if (copyLeft) {
      EXPECT_NE(machine.Dump().find("is the copy from the last edit of C:\\MAPS\\ARENA.MAP"),
                std::string::npos)
          << machine.Dump();
      EXPECT_FALSE(std::filesystem::exists(c / "BUILD/ARENA.MAP"));
    }
    const std::string after = ReadHostFile(c / "MAPS/ARENA.MAP");
    EXPECT_TRUE(after == EditedMap(0) || after == EditedMap(1)) << after.size() << " bytes";
    ResetMapperState();
    if (HasFailure()) break;
  }
  PrintStates(states, rounds);
}

}  // namespace
}  // namespace gk
