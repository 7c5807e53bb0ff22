// One DOSBox run for one DOS program: its files, its configurations, the run itself.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/process.h"

#include "platform/host/devices/dosbox_configuration.h"

namespace gk {

// The longest command tail DOS passes to a program.
inline constexpr std::size_t kMaxDosCommandTail = 126;

// A DOS program to run in DOSBox and what DOSBox needs for it.
struct DosBoxStart {
  std::vector<std::string> dosboxCommand;  // the command and its own options
  std::string launcherFile;                // host path of the DOS launcher
  std::vector<DosBoxMount> mounts;         // the Mapper's drive table
  std::optional<IpxTunnel> ipx;
  std::string currentDirectory;  // DOS, with drive: "C:\GAMES\GK", "C:\"
  std::string program;           // DOS path, with drive
  std::string commandTail;       // as the program gets it, cut to 126 bytes
  std::string gameDirectory;     // host directory of the game; empty: none
};

// One run of DOSBox for one DOS program. The launcher reads the program and
// its tail from a file in a private temporary directory (mounted as a drive
// of its own), so that the tail reaches the program byte for byte. DOSBox
// reads three configurations, later ones winning for the same key: the
// player's primary one, a dosbox.conf in the game directory, and the
// Mapper's mounts and IPX lines; the first two without their [autoexec].
class DosBoxLaunch {
 public:
  // Checks that DOSBox and the launcher exist and writes the files; on
  // failure returns nothing and says why in `problem`.
  static std::optional<DosBoxLaunch> Prepare(const DosBoxStart& start, std::string& problem);

  DosBoxLaunch(DosBoxLaunch&& other) noexcept;
  DosBoxLaunch& operator=(DosBoxLaunch&&) = delete;
  ~DosBoxLaunch();  // removes the directory unless a failure keeps its log

  // Runs DOSBox in the foreground and waits for it. Nothing when the
  // program ran (or DOSBox was stopped by a signal); otherwise why not.
  std::optional<std::string> Run(int terminalFd);
  // How the program ended, as the launcher saw it: a normal end with the
  // program's exit code, or none when DOSBox ended first (a crash, its
  // window closed, a signal).
  ReturnCode Ended() const { return ended_; }

 private:
  DosBoxLaunch(std::string dosbox, std::vector<std::string> arguments,
               std::filesystem::path directory);

  std::string dosbox_;
  std::vector<std::string> arguments_;
  std::filesystem::path directory_;
  bool keepDirectory_ = false;
  ReturnCode ended_{ProgramEnd::CriticalError, 0};
};

}  // namespace gk
