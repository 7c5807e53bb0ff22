// Saves and rewrites killed at random moments, and the Mapper's next start.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/virtual/virtual_platform.h"
#include "settings/files/current_directory.h"
#include "settings/key_value_file.h"
#include "settings/mapper_settings.h"
#include "settings/session_state.h"
#include "shell/main_loop.h"
#include "tests/support/host_files.h"

namespace gk {
namespace {

using testing::AnyCase;
using testing::ReadHostFile;
using testing::WriteHostFile;

constexpr const char* kNames[] = {"Alda", "Bren"};
constexpr const char* kPlayers[] = {"3", "4"};

// A process that saves the settings and rewrites the game's files without
// pause is killed at random moments, and the Mapper starts on what it left.
// GK_KILL_ROUNDS sets the number of kills (default 40; a few hundred by
// hand: GK_KILL_ROUNDS=500 ctest -R KillTest).
int Rounds() {
  const char* rounds = std::getenv("GK_KILL_ROUNDS");
  return rounds != nullptr ? std::max(1, std::atoi(rounds)) : 40;
}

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
  for (int which = 1;; which = 1 - which) {
    machine.Run([which](Platform& p) {
      MapperSettings = Record(which);
      SaveMapperSettings(p);
      ReplaceKeyLine(p, "C:\\GAME\\GORVASH.CFG", "PlayerName",
                     std::string("PlayerName = \"") + kNames[which] + "\"");
      ReplaceKeyLine(p, "C:\\GAME\\COMMIT.DAT",
                     "NUMPLAYERS =", std::string("NUMPLAYERS = ") + kPlayers[which]);
    });
    if (!told) {
      told = write(ready, "r", 1) == 1;
    }
  }
}

// Where the kill left the files, for the summary.
std::string StateOf(const std::filesystem::path& drive) {
  const auto exists = [&](const char* name) { return std::filesystem::exists(drive / name); };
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

    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipeEnds[0]);
      SaveWithoutPause(c, pipeEnds[1]);
    }
    close(pipeEnds[1]);
    char ready = 0;
    ASSERT_EQ(read(pipeEnds[0], &ready, 1), 1) << "the saving process did not begin";
    close(pipeEnds[0]);
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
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
  for (const auto& [state, count] : states) {
    std::printf("%4d of %d kills: %s\n", count, rounds, state.c_str());
  }
}

}  // namespace
}  // namespace gk
